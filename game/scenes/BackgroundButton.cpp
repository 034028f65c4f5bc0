/*
 * Only stores the number in shared state that outlives the button; callMethod lets SetScene be
 * called by name.
 */
#include "game/scenes/BackgroundButton.h"


#include "game/audio/GameSound.h"
#include "game/scenes/SceneBackground.h"

void BackgroundButton::SetScene() {
  GameSound::PlaySpecificSound(GameSound::BUTTON_CLICK);
  SceneBackground::backgroundIndex = SceneIndex;
}

bool BackgroundButton::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"SetScene", &BackgroundButton::SetScene}});
}
