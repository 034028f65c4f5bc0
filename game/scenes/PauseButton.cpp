#include "game/scenes/PauseButton.h"

#include "eng/engine.h"
#include "eng/input.h"
#include "eng/time.h"
#include "eng/ui.h"
#include "game/audio/GameSound.h"

// The time scale outlives the scene: a battle that takes over while game time stands still (the
// menu's exit panel was opened during the load) would otherwise sit frozen with nothing on the
// screen to say why or to start it again.
void PauseButton::start() {
  if (eng::Time::timeScale() == 0 && panel) panel->setActive(true);
}

// The keyboard's pause key (P) stands for a tap on the button: nothing happens while a panel
// covers it or game time already stands still.
void PauseButton::update() {
  if (!eng::Input::getKeyDown(eng::Key::Pause) || eng::Time::timeScale() == 0) return;
  auto* ui = eng::Engine::current().system<eng::ui::UISystem>();
  auto* rect = getComponent<eng::ui::RectTransform>();
  if (!ui || !rect) return;
  for (eng::GameObject* o = ui->hitTest(eng::activeScene(), rect->screenRect().center()); o;
       o = o->parent())
    if (o == &gameObject()) return pausarJuego();
}

void PauseButton::pausarJuego() {
  GameSound::PlaySpecificSound(GameSound::BUTTON_CLICK);
  panel->setActive(true);
  eng::Time::setTimeScale(0);
}

bool PauseButton::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"pausarJuego", &PauseButton::pausarJuego}});
}
