#include "game/scenes/PauseButton.h"

#include "eng/time.h"
#include "game/audio/GameSound.h"

void PauseButton::pausarJuego() {
  GameSound::PlaySpecificSound(GameSound::BUTTON_CLICK);
  panel->setActive(true);
  eng::Time::setTimeScale(0);
}

bool PauseButton::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"pausarJuego", &PauseButton::pausarJuego}});
}
