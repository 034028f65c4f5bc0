#pragma once
// A simple pilot for headless runs. It plays through the same controls a player uses: in the menu
// it taps Play and waits out the loading panel; in a battle it holds a finger on the joystick and
// slides it, so the joystick, the fire flags and the plane's steering are all exercised as in a
// real game; at game over it lifts that finger and taps "Play again", or "Menu" every second time.
#include "eng/behaviour.h"
#include "eng/game_object.h"

namespace content {

class Autopilot : public eng::Script<Autopilot> {
 public:
  static constexpr int64_t kFingerId = 4242;
  static constexpr int64_t kTapFingerId = 4243;
  // Frames the pilot looks at a screen before it taps.
  static constexpr int kThinkFrames = 45;
  // Battles that ended while it flew, over the whole run; it picks its way out by this.
  static thread_local int gameOvers;

  void start() override;
  void update() override;

 private:
  float chooseTargetX(float planeX) const;
  void steer();
  // Presses on the button now and lifts the finger at the next frame.
  void tap(eng::GameObject& button);
  eng::GameObject* gameOverChoice();

  eng::Ref<eng::GameObject> plane;
  eng::Ref<eng::GameObject> stick;
  eng::Ref<eng::GameObject> play;
  eng::Ref<eng::GameObject> tapped;
  bool touching = false;
  bool done = false;  // tapped its way out of this scene
  int waited = 0;
};

}  // namespace content
