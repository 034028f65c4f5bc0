/*
 * Holds the table of sounds and renders a span of entries in parallel, each result landing at its
 * entry's index.
 */
#include "eng/parallel.h"
#include "game/content/sound/Sounds.h"

namespace sound {

std::span<const SoundEntry> allSounds() {
  // Longest first, so that generateAll's workers finish together.
  static const SoundEntry kAll[] = {
      {"music_battle", &battleMusic, true, &battleSong},
      {"music_boss", &bossMusic, true, &bossSong},
      {"music_menu", &menuMusic, true, &menuSong},
      {"sfx_explosion_two", &explosionTwo, false},
      {"sfx_loading", &loadingJingle, false},
      {"sfx_boss_flying", &bossFlying, false},
      {"sfx_explosion_one", &explosionOne, false},
      {"sfx_star", &star, false},
      {"sfx_power_up", &powerUp, false},
      {"sfx_damage", &damage, false},
      {"sfx_laser", &laser, false},
      {"sfx_click", &click, false},
  };
  // The table is static, so the returned span stays valid after the call.
  return kAll;
}

std::vector<eng::SoundData> generateAll() {
  return generate(allSounds());
}

std::vector<eng::SoundData> generate(std::span<const SoundEntry> all) {
  // Sized before the workers start: each writes only its own slot, so nothing reallocates and no
  // lock is needed.
  std::vector<eng::SoundData> out(all.size());
  eng::runSideBySide(all.size(), [&](size_t i) { out[i] = all[i].make(); });
  return out;
}

}  // namespace sound
