/*
 * Clamps the object's position each late update to limits measured in start.
 */
#include "game/battle/Boundaries.h"

#include <stdexcept>

#include "game/battle/ScreenBounds.h"

void Boundaries::start() {
  screenBounds = ScreenBounds::topRight(*cam1, cam1->transform().position().z);
  auto* sr = getComponent<eng::SpriteRenderer>();
  if (!sr) throw std::runtime_error("Boundaries needs a sprite renderer on its object");
  eng::Bounds b = sr->bounds();
  objectWidth = b.extents.x;
  objectHeight = b.extents.y;
}

void Boundaries::lateUpdate() {
  eng::Vec3 p = transform().position();
  // The position stops half a width short of the edge: with an edge at 3 and a half width of 0.5,
  // x stays within -2.5 to 2.5.
  p.x = eng::clampf(p.x, objectWidth - screenBounds.x, screenBounds.x - objectWidth);
  p.y = eng::clampf(p.y, objectHeight - screenBounds.y, screenBounds.y - objectHeight);
  transform().setPosition(p);
}
