#pragma once
// The battle's scrolling background. It shows the chosen picture on its own sprite and on the
// copy "backgroundChild" one wrap length above it, and moves by an offset computed afresh from
// game time at every fixed step, so the strip never drifts and a pause resumes without a jump.
#include "eng/behaviour.h"
#include "eng/math.h"
#include "eng/object.h"
#include "eng/render.h"

class BackgroundScript : public eng::Script<BackgroundScript> {
 public:
  static constexpr float kWrapLength = 10.0f;

  // World units per second of game time; negative moves down.
  float scrollSpeed = -1.0f;

  void start() override;
  void fixedUpdate() override;

 private:
  eng::Vec2 startPos{};
  eng::Ref<eng::SpriteRenderer> SpriteBgParent;
  eng::Ref<eng::SpriteRenderer> SpriteBgChild;
};
