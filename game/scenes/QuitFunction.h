#pragma once
// Leaves a battle for the menu. Time runs again first: the time scale outlives the scene, and the
// menu's loading screen waits on game time.
#include <string_view>

#include "eng/behaviour.h"

class QuitFunction : public eng::Script<QuitFunction> {
 public:
  void quitGame();
  bool callMethod(std::string_view name) override;
};
