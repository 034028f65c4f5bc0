#include "game/audio/ButtonClick.h"

#include <exception>

#include "eng/log.h"
#include "game/audio/GameSound.h"
#include "game/audio/SoundSetup.h"

void ButtonClick::playButtonSound() {
  if (!SoundSetup::playSounds) return;
  try {
    GameSound::PlaySpecificSound(GameSound::BUTTON_CLICK);
  } catch (const std::exception& e) {
    eng::logError(e.what());
  }
}

bool ButtonClick::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"playButtonSound", &ButtonClick::playButtonSound}});
}
