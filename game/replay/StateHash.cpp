/*
 * Feeds the battle's state into one 32-bit FNV-1a hash. The order of the calls is part of the
 * result, so adding, dropping or moving one changes every digest and no longer matches the
 * finalHash in runs already recorded.
 */
#include "game/replay/StateHash.h"

#include <cstring>

#include "eng/engine.h"
#include "eng/random.h"
#include "eng/scene.h"
#include "game/battle/CreateEnemies.h"
#include "game/battle/PlayerScript.h"
#include "game/progress/KeepScore.h"

namespace {

class Fnv {
 public:
  void add(uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h_ ^= (v >> (8 * i)) & 0xFF;
      h_ *= 16777619u;
    }
  }
  void add(uint64_t v) {
    add(uint32_t(v));
    add(uint32_t(v >> 32));
  }
  void add(int v) { add(uint32_t(v)); }
  // Hashes the exact bits, so the smallest difference in a position shows, and 0 and -0 count as
  // different.
  void add(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    add(bits);
  }
  uint32_t value() const { return h_; }

 private:
  uint32_t h_ = 2166136261u;
};

}  // namespace

uint32_t battleStateHash(eng::Scene& scene) {
  Fnv h;
  h.add(KeepScore::totalScore);
  h.add(KeepScore::starScore);
  h.add(CreateEnemies::level);
  h.add(CreateEnemies::indexEnemy);
  h.add(eng::Random::stateDigest());
  if (auto* spawner = scene.findObjectOfType<CreateEnemies>()) h.add(spawner->launchedCount());
  // Objects in scene order, which is the order they were made in: the same in every build.
  for (const char* tag :
       {"Player", "Enemy", "EnemyProyectile", "MainEnemy", "Proyectile", "tagpower", "Star"}) {
    // Marks where each tag's group starts, even an empty one, so the same positions split
    // differently between neighbouring tags give different input to the hash.
    h.add(uint32_t(0x7A6));
    for (eng::GameObject* o : scene.findAllWithTag(tag)) {
      const eng::Vec3 p = o->transform().position();
      h.add(p.x);
      h.add(p.y);
      if (auto* player = o->getComponent<PlayerScript>()) h.add(player->playerHealth);
    }
  }
  return h.value();
}
