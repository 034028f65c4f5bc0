#include <atomic>
#include <system_error>
#include <thread>

#include "game/content/sound/Sounds.h"

namespace sound {

std::span<const SoundEntry> allSounds() {
  // Longest first, so that generateAll's workers finish together.
  static const SoundEntry kAll[] = {
      {"music_battle", &battleMusic, true},
      {"music_boss", &bossMusic, true},
      {"music_menu", &menuMusic, true},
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
  return kAll;
}

std::vector<eng::SoundData> generateAll() {
  return generate(allSounds());
}

std::vector<eng::SoundData> generate(std::span<const SoundEntry> all) {
  if (all.empty()) return {};
  std::vector<eng::SoundData> out(all.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < all.size();) out[i] = all[i].make();
  };
  std::vector<std::thread> helpers;
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
  unsigned cores = std::thread::hardware_concurrency();
  size_t wanted = std::min<size_t>(cores > 1 ? cores - 1 : 0, all.size() - 1);
  try {
    while (helpers.size() < wanted) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads to be had: the ones running and this one share the rest.
  }
#endif
  work();
  for (auto& t : helpers) t.join();
  return out;
}

}  // namespace sound
