#pragma once
// The level, small, under the lives at all times (a boss hides the counters, never this): set
// again whenever the spawner's level changes, and held at the run's level once the run has ended,
// as the counters are.
#include <string>

#include "eng/behaviour.h"
#include "eng/ui.h"

class LevelLabel : public eng::Script<LevelLabel> {
 public:
  eng::Ref<eng::ui::Text> label;

  void update() override;
  static std::string textFor(int level) { return "Level " + std::to_string(level); }

 private:
  int shown_ = -1;
  bool held_ = false;
};
