#pragma once
// Keeps its object's sprite inside the screen's width, a margin away from each side edge; the
// height is left alone. Measured once, when the behaviour starts, through the main camera.
#include "eng/behaviour.h"
#include "eng/math.h"

class BoundariesX : public eng::Script<BoundariesX> {
 public:
  void start() override;
  void lateUpdate() override;

 private:
  eng::Vec2 screenBounds{};  // top-right corner of the screen, world units
  float objectWidth = 0;     // half the sprite's width
  float OffSetWidth = 0.5f;  // kept free on each side, world units
};
