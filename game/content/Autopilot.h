#pragma once
// A simple pilot for headless runs. It plays through the same controls a player uses: it holds a
// finger on the joystick and slides it, so the joystick, the fire flags and the plane's steering
// are all exercised as in a real game.
#include "eng/behaviour.h"
#include "eng/game_object.h"

namespace content {

class Autopilot : public eng::Script<Autopilot> {
 public:
  static constexpr int64_t kFingerId = 4242;

  void start() override;
  void update() override;

 private:
  float chooseTargetX(float planeX) const;

  eng::Ref<eng::GameObject> plane;
  eng::Ref<eng::GameObject> stick;
  bool touching = false;
};

}  // namespace content
