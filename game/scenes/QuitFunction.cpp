/*
 * Plays the click, sets the time scale to 1 and only then requests scene 0, so the menu does not
 * inherit stopped time.
 */
#include "game/scenes/QuitFunction.h"

#include "eng/engine.h"
#include "eng/time.h"
#include "game/audio/GameSound.h"

namespace {
constexpr int kMenuScene = 0;
}

void QuitFunction::quitGame() {
  GameSound::PlaySpecificSound(GameSound::BUTTON_CLICK);
  eng::Time::setTimeScale(1);
  eng::Engine::current().loadScene(kMenuScene);
}

bool QuitFunction::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"quitGame", &QuitFunction::quitGame}});
}
