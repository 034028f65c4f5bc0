#pragma once
// The way out of a pausing panel: a click, game time runs again and the panel closes.
#include <string_view>

#include "eng/behaviour.h"
#include "eng/game_object.h"

class ResumeFunction : public eng::Script<ResumeFunction> {
 public:
  eng::Ref<eng::GameObject> panel;

  void resumeGame();
  bool callMethod(std::string_view name) override;
};
