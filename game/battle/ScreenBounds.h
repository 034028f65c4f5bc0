#pragma once
// The world position of the screen's top-right corner, which the battle's behaviours use as their
// limits. They assume a camera centred on x = 0, so the screen spans -x..x.
#include "eng/math.h"
#include "eng/render.h"

struct ScreenBounds {
  // The camera on the object tagged "MainCamera". Throws std::runtime_error when there is none.
  static eng::Camera& mainCamera();
  // The screen point (width, height) in pixels, at `depth`, converted by `camera`; x and y.
  static eng::Vec2 topRight(const eng::Camera& camera, float depth);
  // The same through the main camera at its own depth. Throws like mainCamera().
  static eng::Vec2 topRight();
};
