#include "game/content/sound/Sounds.h"

namespace sound {

std::span<const SoundEntry> allSounds() {
  static const SoundEntry kAll[] = {
      {"music_battle", &battleMusic, true},      {"music_boss", &bossMusic, true},
      {"music_menu", &menuMusic, true},          {"sfx_laser", &laser, false},
      {"sfx_damage", &damage, false},            {"sfx_star", &star, false},
      {"sfx_power_up", &powerUp, false},         {"sfx_explosion_one", &explosionOne, false},
      {"sfx_explosion_two", &explosionTwo, false}, {"sfx_click", &click, false},
      {"sfx_boss_flying", &bossFlying, false},   {"sfx_loading", &loadingJingle, false},
  };
  return kAll;
}

}  // namespace sound
