#pragma once
// The world position of the screen's top-right corner, which the battle's behaviours use as their
// limits. They assume a camera centred on x = 0, so the screen spans -x..x.
#include "eng/math.h"
#include "eng/render.h"

struct ScreenBounds {
  // The camera on the object tagged "MainCamera". Throws std::runtime_error when there is none.
  static eng::Camera& mainCamera();
  // The top-right corner of `camera`'s 9:16 view in the world, x and y (the same at any depth
  // and on any screen).
  static eng::Vec2 topRight(const eng::Camera& camera, float depth);
  // The same through the main camera at its own depth. Throws like mainCamera().
  static eng::Vec2 topRight();
};
