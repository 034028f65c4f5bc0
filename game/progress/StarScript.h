#pragma once
// A falling, spinning star. The player plane catching it adds one to the run's star counter.
#include "eng/behaviour.h"
#include "eng/math.h"
#include "eng/object.h"
#include "eng/physics.h"

class StarScript : public eng::Script<StarScript> {
 public:
  // Templates may choose their own spin.
  explicit StarScript(float rotateSpeed = -3) : rotateSpeed(rotateSpeed) {}

  void start() override;
  void update() override;
  void onContact(const eng::Contact& contact) override;

 private:
  float rotateSpeed;    // degrees per frame, not per second
  float flySpeed = -1;  // world units per second, downward
  eng::Vec2 initPos{};  // top-right corner of the screen, world units
  eng::Ref<eng::Rigidbody2D> rbStar;
};
