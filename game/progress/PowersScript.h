#pragma once
// A power-up pickup: slides sideways into the player plane's column and disappears when the plane
// touches it. What the pickup does to the plane is the plane's business.
#include "eng/behaviour.h"
#include "eng/game_object.h"
#include "eng/object.h"

class PowersScript : public eng::Script<PowersScript> {
 public:
  void start() override;
  void fixedUpdate() override;
  void onContact(const eng::Contact& contact) override;

 private:
  float pow_speed = 2;  // sideways, world units per second
  eng::Ref<eng::GameObject> target;
};
