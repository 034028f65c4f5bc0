/*
 * Clamps only x each late update, using the half width measured in start.
 */
#include "game/battle/BoundariesX.h"

#include <stdexcept>

#include "eng/render.h"
#include "game/battle/ScreenBounds.h"

void BoundariesX::start() {
  screenBounds = ScreenBounds::topRight();
  auto* sr = getComponent<eng::SpriteRenderer>();
  if (!sr) throw std::runtime_error("BoundariesX needs a sprite renderer on its object");
  objectWidth = sr->bounds().extents.x;
}

void BoundariesX::lateUpdate() {
  eng::Vec3 p = transform().position();
  // With a half width of 0.5 the margin is 1, so an edge at 3 keeps x within -2 to 2.
  float m = objectWidth + OffSetWidth;
  p.x = eng::clampf(p.x, m - screenBounds.x, screenBounds.x - m);
  transform().setPosition(p);
}
