#pragma once
// What a hit on the player's plane feels like beyond its own flash: the screen flushes red and
// fades, the view jolts up and down for a moment (not under reduced motion) and the device gives
// a short buzz (where it has one and the player allows it). Sits on the battle's main camera; the
// plane plays it from each hit it takes.
#include "eng/behaviour.h"
#include "eng/ui.h"

class HitMoment : public eng::Script<HitMoment> {
 public:
  // How long the moment lasts, in seconds of game time: it stands still while the game is paused.
  static constexpr float kSeconds = 0.35f;
  static constexpr int kVibrationMs = 60;

  // A full-screen tint over the battle, hidden between hits.
  eng::Ref<eng::ui::Image> flash;

  // The hit that ends the run does not buzz: the end of the run vibrates on its own.
  void play(bool lastHit);
  void update() override;

 private:
  void show();
  void setShake(float y);

  float elapsed_ = -1;  // seconds since the hit; below 0 when nothing plays
  bool shakes_ = false;
};
