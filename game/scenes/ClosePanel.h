#pragma once
// Closes a panel from a button, with a click; a panel that is already closed stays so, silently.
// Never throws: a failure (no panel linked) is an error line.
#include <string_view>

#include "eng/behaviour.h"
#include "eng/game_object.h"

class ClosePanel : public eng::Script<ClosePanel> {
 public:
  eng::Ref<eng::GameObject> panel;

  void determinarEstado();
  bool callMethod(std::string_view name) override;
};
