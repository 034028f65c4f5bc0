#pragma once
// Closes the chest's reward panel with a click sound; a panel already hidden stays silent.
#include <string_view>

#include "eng/behaviour.h"
#include "eng/game_object.h"
#include "eng/object.h"

class ClosePanelReward : public eng::Script<ClosePanelReward> {
 public:
  eng::Ref<eng::GameObject> panel;

  // Never throws: a failure is an error line with its message.
  void determinarEstado();

  bool callMethod(std::string_view name) override;
};
