#pragma once
// Keeps its object's sprite inside the screen on both axes. The limits are measured once, when the
// behaviour starts, with a camera assumed centred on the world origin.
#include "eng/behaviour.h"
#include "eng/math.h"
#include "eng/object.h"
#include "eng/render.h"

class Boundaries : public eng::Script<Boundaries> {
 public:
  // The camera whose view is the limit.
  eng::Ref<eng::Camera> cam1;

  void start() override;
  // Late, so that it corrects whatever the frame's handlers and physics did.
  void lateUpdate() override;

 private:
  eng::Vec2 screenBounds{};  // top-right corner of the screen, world units
  float objectWidth = 0;     // half the sprite's width
  float objectHeight = 0;    // half the sprite's height
};
