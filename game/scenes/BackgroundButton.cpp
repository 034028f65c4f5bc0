#include "game/scenes/BackgroundButton.h"

#include <exception>

#include "eng/log.h"
#include "game/audio/GameSound.h"
#include "game/scenes/SceneBackground.h"

void BackgroundButton::SetScene() {
  try {
    GameSound::PlaySpecificSound(GameSound::BUTTON_CLICK);
    SceneBackground::backgroundIndex = SceneIndex;
  } catch (const std::exception& e) {
    eng::log(e.what());
  }
}

bool BackgroundButton::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"SetScene", &BackgroundButton::SetScene}});
}
