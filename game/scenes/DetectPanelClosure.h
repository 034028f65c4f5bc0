#pragma once
// For a panel whose closing hands the battle back to the player: the plane is healed to its
// starting health, plays its power-up sound and game time runs again. Without a plane it does
// nothing at all.
#include <string_view>

#include "eng/behaviour.h"

class DetectPanelClosure : public eng::Script<DetectPanelClosure> {
 public:
  void PanelClosure();
  bool callMethod(std::string_view name) override;
};
