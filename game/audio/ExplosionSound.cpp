/*
 * Picks one of two explosion sounds at random: range(0, 2) excludes 2, so it yields 0 or 1.
 */
#include "game/audio/ExplosionSound.h"

#include "eng/random.h"
#include "game/audio/GameSound.h"

void ExplosionSound::start() {
  if (eng::Random::range(0, 2) == 1) {
    GameSound::PlaySpecificSound(GameSound::ENEMY_EXPLOSION_TWO);
  } else {
    GameSound::PlaySpecificSound(GameSound::ENEMY_EXPLOSION_ONE);
  }
}
