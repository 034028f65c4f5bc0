/*
 * Plays the catalogue's button click on request, by direct call or by name, unless playSounds is
 * off.
 */
#include "game/audio/ButtonClick.h"


#include "game/audio/GameSound.h"
#include "game/audio/SoundSetup.h"

void ButtonClick::playButtonSound() {
  if (!SoundSetup::playSounds) return;
  GameSound::PlaySpecificSound(GameSound::BUTTON_CLICK);
}

bool ButtonClick::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"playButtonSound", &ButtonClick::playButtonSound}});
}
