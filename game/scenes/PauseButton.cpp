#include "game/scenes/PauseButton.h"

#include "eng/time.h"
#include "game/audio/GameSound.h"

// The time scale outlives the scene: a battle that takes over while game time stands still (the
// menu's exit panel was opened during the load) would otherwise sit frozen with nothing on the
// screen to say why or to start it again.
void PauseButton::start() {
  if (eng::Time::timeScale() == 0 && panel) panel->setActive(true);
}

void PauseButton::pausarJuego() {
  GameSound::PlaySpecificSound(GameSound::BUTTON_CLICK);
  panel->setActive(true);
  eng::Time::setTimeScale(0);
}

bool PauseButton::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"pausarJuego", &PauseButton::pausarJuego}});
}
