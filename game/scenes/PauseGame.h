#pragma once
// Stops game time without a sound or a panel, for a control or an animation of the scene.
#include <string_view>

#include "eng/behaviour.h"

class PauseGame : public eng::Script<PauseGame> {
 public:
  void pauseGame();
  bool callMethod(std::string_view name) override;
};
