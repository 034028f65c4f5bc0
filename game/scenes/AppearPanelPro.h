#pragma once
// Opens a panel from a button, with a click; a panel that is already open stays as it is, silently.
#include <string_view>

#include "eng/behaviour.h"
#include "eng/game_object.h"

class AppearPanelPro : public eng::Script<AppearPanelPro> {
 public:
  eng::Ref<eng::GameObject> panel;

  void determinarEstado();
  bool callMethod(std::string_view name) override;
};
