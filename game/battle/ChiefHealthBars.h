#pragma once
// While a boss or a sub-boss fights, its health as a bar: the boss's across the top of the view,
// where the counters were (the boss hides them while it fights), each sub-boss's just above it,
// following it. A bar shows the hits left over the hits its foe began the fight with, and goes
// at the defeat.
#include <vector>

#include "eng/behaviour.h"
#include "eng/game_object.h"
#include "eng/ui.h"

class ChiefHealthBars : public eng::Script<ChiefHealthBars> {
 public:
  struct Bar {
    eng::Ref<eng::GameObject> root;         // shown while its foe fights
    eng::Ref<eng::ui::RectTransform> fill;  // anchored at its left end; its width is the share
    float fullWidth = 0;                    // the fill's width at full health, reference pixels
  };
  Bar chief;
  // One per sub-boss fighting at once (a boss brings two), anchored at the canvas's bottom-left
  // corner so that they can be placed over their sub-bosses.
  std::vector<Bar> escorts;

  void lateUpdate() override;
  // The share of the bar a foe's health fills: 0 to 1.
  static float share(int health, int atFight);

 private:
  static void show(Bar& bar, bool shown, float share);
};
