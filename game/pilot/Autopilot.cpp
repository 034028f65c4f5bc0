#include "game/pilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "eng/engine.h"
#include "eng/input.h"
#include "eng/physics.h"
#include "eng/ui.h"
#include "game/battle/BulletScript.h"
#include "game/battle/CreateEnemies.h"
#include "game/battle/PlayerScript.h"
#include "game/enemies/EnemyScript.h"
#include "game/enemies/SubChiefScript.h"

namespace content {
namespace {

constexpr float kPlaneSpeed = 4.3f;    // the plane's sideways speed at full deflection
constexpr float kPlaneHalf = 0.4f;     // half the plane's collider
constexpr float kReach = 1.8f;         // how far the screen bounds let the plane go from the middle
constexpr float kShotInterval = 0.8f;  // the basic bullet's cadence
constexpr float kShotSpeed = 5.5f;
constexpr int kColumns = 37;

// Something falling toward the plane's line: where it is, how fast it falls and how wide it is.
struct Threat {
  float x, dy, fall, half;
};

// Seconds until a falling thing's lower edge reaches the plane's upper edge.
float arrival(const Threat& t) {
  return std::max(0.0f, (t.dy - t.half - kPlaneHalf) / t.fall);
}

}  // namespace

thread_local int Autopilot::gameOvers = 0;

void Autopilot::start() {
  plane = eng::findWithTag("Player");
  stick = eng::find("fixedJoystick");
  play = eng::find("btnPlay");
}

void Autopilot::tap(eng::GameObject& button) {
  auto* rect = button.getComponent<eng::ui::RectTransform>();
  if (!rect) return;
  eng::Input::pointerDown(kTapFingerId, rect->screenRect().center());
  tapped = &button;
}

eng::GameObject* Autopilot::gameOverChoice() {
  auto* player = plane ? plane->getComponent<PlayerScript>() : nullptr;
  if (!player || !player->panelScore || !player->panelScore->activeInHierarchy()) return nullptr;
  eng::GameObject* panel = player->panelScore.get();
  eng::GameObject* menu = panel->findDescendant("btnMenu");
  if (gameOvers % 2 == 0 && menu && menu->activeInHierarchy()) return menu;
  return panel->findDescendant("btnPlayAgain");
}

// Scores columns across the plane's reach and picks the cheapest: columns a plane or a shot will
// reach before the pilot can clear them cost most, a column under something worth shooting or
// catching earns a little, and moving far costs a little.
float Autopilot::chooseTargetX(float planeX) const {
  const float py = plane->transform().position().y;
  std::vector<Threat> threats;
  struct Goal {
    float x, half, worth;
  };
  std::vector<Goal> goals;

  const int enemyHealth = CreateEnemies::level + 1;
  for (auto* o : eng::findAllWithTag("Enemy")) {
    const eng::Vec3 p = o->transform().position();
    auto* e = o->getComponent<EnemyScript>();
    const float fall = std::max(0.5f, e ? -e->enemySpeed : 2.0f);
    const float half = 0.4f * o->transform().localScale().x;
    Threat t{p.x, p.y - py, fall, half};
    if (t.dy < -(half + kPlaneHalf)) continue;
    threats.push_back(t);
    // Worth lining up under while there is time to shoot it down before it lands.
    const float flight = std::max(0.0f, t.dy - 0.9f) / kShotSpeed;
    if (arrival(t) > float(enemyHealth) * kShotInterval + flight + 0.8f && p.y < 5.2f)
      goals.push_back({p.x, half * 0.6f, 3.0f});
  }
  for (auto* o : eng::findAllWithTag("EnemyProyectile")) {
    const eng::Vec3 p = o->transform().position();
    auto* b = o->getComponent<BulletScript>();
    const float fall = std::max(0.5f, b ? -b->bulletSpeed : 3.0f);
    Threat t{p.x, p.y - py, fall, 0.16f};
    if (t.dy < -(t.half + kPlaneHalf)) continue;
    threats.push_back(t);
  }
  for (auto* o : eng::findAllWithTag("MainEnemy")) {
    const eng::Vec3 p = o->transform().position();
    if (p.y > py + 0.8f && p.y < 5.5f) goals.push_back({p.x, 0.5f, 2.0f});
  }
  for (auto* s : eng::activeScene().findObjectsOfType<SubChiefScript>()) {
    const eng::Vec3 p = s->transform().position();
    if (p.y > py + 0.8f && p.y < 5.0f) goals.push_back({p.x, 0.35f, 2.5f});
  }
  for (const char* tag : {"tagpower", "Star"}) {
    for (auto* o : eng::findAllWithTag(tag)) {
      const eng::Vec3 p = o->transform().position();
      const float dy = p.y - py;
      if (dy > -0.2f && dy < 6) goals.push_back({p.x, 0.3f, tag[0] == 't' ? 6.0f : 4.0f});
    }
  }

  float bestX = planeX;
  float bestCost = std::numeric_limits<float>::max();
  for (int i = 0; i < kColumns; ++i) {
    const float x = -kReach + 2 * kReach * float(i) / float(kColumns - 1);
    float cost = 0.4f * std::fabs(x - planeX);
    for (const Threat& t : threats) {
      const float clear = t.half + kPlaneHalf + 0.12f;
      const float lands = arrival(t);
      // Standing there when it comes down.
      if (std::fabs(t.x - x) < clear && lands < 3.0f) cost += 40.0f * (3.0f - lands);
      // Crossing its column on the way there just as it comes down.
      const float lo = std::min(planeX, x) - clear, hi = std::max(planeX, x) + clear;
      if (t.x > lo && t.x < hi) {
        const float reach = std::max(0.0f, std::fabs(t.x - planeX) - clear) / kPlaneSpeed;
        const float leave = (std::fabs(t.x - planeX) + clear) / kPlaneSpeed;
        if (lands < leave + 0.15f && lands + 2 * t.half / t.fall + 0.15f > reach) cost += 60.0f;
      }
    }
    for (const Goal& g : goals)
      if (std::fabs(g.x - x) < g.half) cost -= g.worth;
    if (cost < bestCost - 1e-4f) {
      bestCost = cost;
      bestX = x;
    }
  }
  return bestX;
}

void Autopilot::update() {
  if (tapped) {
    auto* rect = tapped->getComponent<eng::ui::RectTransform>();
    eng::Input::pointerUp(kTapFingerId, rect ? rect->screenRect().center() : eng::Vec2{});
    tapped = nullptr;
    done = true;
    return;
  }
  if (done) return;
  if (play) {  // the menu
    if (++waited >= kThinkFrames && play->activeInHierarchy()) tap(*play);
    return;
  }
  if (eng::GameObject* choice = gameOverChoice()) {
    if (waited == 0) {
      ++gameOvers;
      if (touching) eng::Input::pointerUp(kFingerId, {});
      touching = false;
    }
    if (++waited >= kThinkFrames) tap(*choice);
    return;
  }
  steer();
}

void Autopilot::steer() {
  if (!plane || !stick || !stick->activeInHierarchy()) return;
  auto* rect = stick->getComponent<eng::ui::RectTransform>();
  if (!rect) return;
  eng::Rect r = rect->screenRect();
  eng::Vec2 centre = r.center();
  if (!touching) {
    eng::Input::pointerDown(kFingerId, centre);
    touching = true;
    return;
  }
  float px = plane->transform().position().x;
  float steer = eng::clampf((chooseTargetX(px) - px) * 4.0f, -1, 1);
  if (std::fabs(steer) < 0.15f) steer = 0;
  eng::Input::pointerMove(kFingerId, {centre.x + steer * r.w * 0.5f, centre.y});
}

}  // namespace content
