/*
 * Turns the scene's objects into one target x per update, then into a sideways slide of a
 * simulated finger. Pickups outrank enemies, and a close bullet overrides both. The plane and
 * joystick are looked up once at the start; without either, updates do nothing.
 */
#include "game/content/Autopilot.h"

#include <cmath>
#include <limits>

#include "eng/engine.h"
#include "eng/input.h"
#include "eng/ui.h"

namespace content {

void Autopilot::start() {
  plane = eng::findWithTag("Player");
  stick = eng::find("fixedJoystick");
}

float Autopilot::chooseTargetX(float planeX) const {
  const float py = plane->transform().position().y;
  // Pickups and stars first: the nearest one still above the plane.
  float best = std::numeric_limits<float>::max();
  float target = planeX;
  bool found = false;
  for (const char* tag : {"tagpower", "Star"}) {
    for (auto* o : eng::findAllWithTag(tag)) {
      eng::Vec3 p = o->transform().position();
      float dy = p.y - py;
      // Only height is compared, so a pickup far to the side can beat one straight above.
      if (dy < -0.2f || dy > 6) continue;
      if (dy < best) {
        best = dy;
        target = p.x;
        found = true;
      }
    }
  }
  // Otherwise line up under the lowest enemy or boss.
  if (!found) {
    best = std::numeric_limits<float>::max();
    for (const char* tag : {"Enemy", "MainEnemy"}) {
      for (auto* o : eng::findAllWithTag(tag)) {
        eng::Vec3 p = o->transform().position();
        if (p.y < py + 0.8f || p.y > 5.5f) continue;
        if (p.y < best) {
          best = p.y;
          target = p.x;
        }
      }
    }
  }
  // Step aside from enemy bullets about to land on the plane.
  for (auto* o : eng::findAllWithTag("EnemyProyectile")) {
    eng::Vec3 p = o->transform().position();
    // Replaces the target chosen so far; with several close bullets, the last one listed decides
    // the side.
    if (p.y > py && p.y - py < 2.5f && std::fabs(p.x - planeX) < 0.7f) target = planeX + (p.x > planeX ? -1.5f : 1.5f);
  }
  return target;
}

void Autopilot::update() {
  if (!plane || !stick || !stick->activeInHierarchy()) return;
  auto* rect = stick->getComponent<eng::ui::RectTransform>();
  if (!rect) return;
  eng::Rect r = rect->screenRect();
  eng::Vec2 centre = r.center();
  // The press takes an update of its own, because the moves that follow need a finger already
  // down.
  if (!touching) {
    eng::Input::pointerDown(kFingerId, centre);
    touching = true;
    return;
  }
  float px = plane->transform().position().x;
  // A gap of 0.5 gives steer 0.8, a slide of 0.4 of the joystick's width; from 0.625 on it is
  // full.
  float steer = eng::clampf((chooseTargetX(px) - px) * 1.6f, -1, 1);
  if (std::fabs(steer) < 0.15f) steer = 0;
  eng::Input::pointerMove(kFingerId, {centre.x + steer * r.w * 0.5f, centre.y});
}

}  // namespace content
