/*
 * Flips the two SoundSetup switches and tints the object's image to match. At start the object's
 * name picks which switch to show; later each toggle method flips its own switch, whatever the
 * object is called.
 */
#include "game/audio/ButtonSounds.h"

#include "game/audio/GameSound.h"
#include "game/audio/SoundSetup.h"

void ButtonSounds::start() {
  image = gameObject().getComponent<eng::ui::Image>();
  const std::string& name = gameObject().name();
  if (name == "btnSound") paint(SoundSetup::playSounds);
  if (name == "btnMusic") paint(SoundSetup::playMusic);
}

void ButtonSounds::paint(bool on) {
  if (image) image->setColor(on ? kOn : kOff);
}

void ButtonSounds::decidePlaySound() {
  paint(!SoundSetup::playSounds);
  SoundSetup::playSounds = !SoundSetup::playSounds;
}

void ButtonSounds::decideplayMusic() {
  if (SoundSetup::playMusic) {
    paint(false);
    SoundSetup::playMusic = false;
    GameSound::StopSpecificSound(GameSound::INITIAL_BACKGROUND_MC);
  } else {
    paint(true);
    // Must be on before the request below, because PlaySpecificSound drops music while playMusic
    // is false.
    SoundSetup::playMusic = true;
    GameSound::PlaySpecificSound(GameSound::INITIAL_BACKGROUND_MC);
  }
}

bool ButtonSounds::callMethod(std::string_view name) {
  return eng::callNamed(this, name,
                        {{"decidePlaySound", &ButtonSounds::decidePlaySound},
                         {"decideplayMusic", &ButtonSounds::decideplayMusic}});
}
