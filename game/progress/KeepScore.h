#pragma once
// The battle's two live counters and their labels. Writers change a counter and raise its flag;
// this behaviour redraws a label only when its flag is up, so several changes between two frames
// cost one redraw showing the latest value.
#include "eng/animation.h"
#include "eng/behaviour.h"
#include "eng/object.h"
#include "eng/ui.h"

class KeepScore : public eng::Script<KeepScore> {
 public:
  static thread_local int starScore;
  static thread_local int totalScore;
  static thread_local bool changeStarScore;
  static thread_local bool changeTotalScore;

  eng::Ref<eng::ui::Text> txtstarScore;
  eng::Ref<eng::ui::Text> txttotalScore;

  // Resets the counters for a new battle; the flags are left as they are.
  void start() override;
  void update() override;

 private:
  // The score label's animation, played at every score change.
  eng::Ref<eng::Animator> animator;
};
