#include "game/progress/LoadTrophySound.h"

#include <exception>

#include "eng/game_object.h"
#include "eng/log.h"
#include "game/audio/GameSound.h"

void LoadTrophySound::start() {
  trophy_image = getComponent<eng::ui::Image>();
}

void LoadTrophySound::playTrophySound() {
  try {
    eng::ui::Image* image = trophy_image.get();
    if (image && image->gameObject().activeInHierarchy() && image->enabled())
      GameSound::PlaySpecificSound(GameSound::STAR_COLLECTED);
  } catch (const std::exception&) {
    eng::logError("Could not play the sound for trophy");
  }
}

bool LoadTrophySound::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"playTrophySound", &LoadTrophySound::playTrophySound}});
}
