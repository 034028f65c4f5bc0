/*
 * Gives chiefs random explosion spots, a random power-up and the payment of their points, as free
 * functions that keep no state between calls.
 */
#include "game/enemies/ChiefDrops.h"

#include "eng/engine.h"
#include "game/battle/PlayerScript.h"
#include "game/progress/KeepScore.h"

namespace chief {

eng::Vec3 explosionSpot(eng::Vec3 p, eng::Vec3 half) {
  // The upper bound is exclusive. With p at (2, 3) and half at (1, 0.5), case 2 yields (1, 2.5).
  switch (eng::Random::range(0, 4)) {
    case 0:
      p.x -= half.x;
      break;
    case 1:
      p.y -= half.y;
      break;
    case 2:
      p.x -= half.x;
      p.y -= half.y;
      break;
    default:
      break;
  }
  return p;
}

void dropPowerUp(const std::array<std::string, 3>& names, eng::Vec3 at) {
  // The range 0 to 2 matches the array's three names.
  const std::string& name = names[size_t(eng::Random::range(0, 3))];
  auto power = eng::Resources::load<eng::Prefab>(name);
  if (!power) {
    eng::logError("Error al instanciar el poder");
    return;
  }
  eng::instantiate(*power, at);
}

void payReward(int points) {
  eng::GameObject* plane = eng::findWithTag("Player");
  auto* player = plane ? plane->getComponent<PlayerScript>() : nullptr;
  if (player) {
    player->startRoutine(player->RoutineAumentar(points));
  } else {
    KeepScore::addScore(points);
  }
}

}  // namespace chief
