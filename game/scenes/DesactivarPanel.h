#pragma once
// Hides the level banner; the banner's own animation calls it when it has been seen long enough.
#include <string_view>

#include "eng/behaviour.h"
#include "eng/game_object.h"

class DesactivarPanel : public eng::Script<DesactivarPanel> {
 public:
  eng::Ref<eng::GameObject> panelNivel;

  void desactivarPanel();
  bool callMethod(std::string_view name) override;
};
