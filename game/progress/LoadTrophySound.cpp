/*
 * Takes the Image beside it at start and, when called by name, plays the star sound only if that
 * image is enabled and its object active, parents included.
 */
#include "game/progress/LoadTrophySound.h"


#include "eng/game_object.h"
#include "game/audio/GameSound.h"

void LoadTrophySound::start() {
  trophy_image = getComponent<eng::ui::Image>();
}

void LoadTrophySound::playTrophySound() {
  eng::ui::Image* image = trophy_image.get();
  if (image && image->gameObject().activeInHierarchy() && image->enabled())
    GameSound::PlaySpecificSound(GameSound::STAR_COLLECTED);
}

bool LoadTrophySound::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"playTrophySound", &LoadTrophySound::playTrophySound}});
}
