#pragma once
// The battle's two live counters and their labels. Writers change a counter and raise its flag;
// this behaviour redraws a label only when its flag is up, so several changes between two frames
// cost one redraw showing the latest value.
//
// The run's end fixes the figures: from the last hit until the next battle starts, what goes on
// behind the score panel (planes shot down, stars, a boss's payout still counting in) adds
// nothing, so the counters, the panel and the saved total all show the same run.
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
  // Raised by the plane's last hit, lowered when the next battle starts.
  static thread_local bool runEnded;

  // The writers' way in: each adds to its counter and raises its flag, or, once the run has
  // ended, changes nothing. True when it counted.
  static bool addScore(int points);
  static bool addStar();

  eng::Ref<eng::ui::Text> txtstarScore;
  eng::Ref<eng::ui::Text> txttotalScore;

  // Resets the counters for a new battle; the change flags are left as they are.
  void start() override;
  void update() override;

 private:
  // The score label's animation, played at every score change.
  eng::Ref<eng::Animator> animator;
};
