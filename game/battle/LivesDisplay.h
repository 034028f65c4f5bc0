#pragma once
// The plane's lives beside the score: one heart for every hit it can still take before the run
// ends, that is its health plus one (the hit at health 0 ends the run), and none once the score
// panel is up. Hearts lost from the starting four stay as empty outlines; beyond the row's six
// a label says how many more. Polled each frame, refreshed only when the number changes.
#include <string>
#include <vector>

#include "eng/behaviour.h"
#include "eng/render.h"
#include "eng/ui.h"

class PlayerScript;

class LivesDisplay : public eng::Script<LivesDisplay> {
 public:
  static constexpr int kStartLives = 4;

  // The row's slots, left to right, and the label for lives past the last slot.
  std::vector<eng::Ref<eng::ui::Image>> hearts;
  eng::Ref<eng::ui::Text> extra;
  eng::SpritePtr fullHeart;
  eng::SpritePtr emptyHeart;

  void start() override;
  void update() override;
  // The lives on screen now.
  int shown() const { return shown_; }
  // The lives the plane has: what the row shows once refreshed.
  static int livesOf(const PlayerScript* player);

 private:
  void refresh(int lives);

  eng::Ref<PlayerScript> player_;
  int shown_ = -1;
};
