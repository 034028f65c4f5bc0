#pragma once
// The battle's pause button: a click, the pause panel, and game time stands still.
#include <string_view>

#include "eng/behaviour.h"
#include "eng/game_object.h"

class PauseButton : public eng::Script<PauseButton> {
 public:
  eng::Ref<eng::GameObject> panel;

  void pausarJuego();
  bool callMethod(std::string_view name) override;
};
