#pragma once
// The battle's pause button: a click, the pause panel, and game time stands still. A battle that
// starts with game time already stopped opens the panel by itself, silently. On a keyboard, the
// pause key taps it.
#include <string_view>

#include "eng/behaviour.h"
#include "eng/game_object.h"

class PauseButton : public eng::Script<PauseButton> {
 public:
  eng::Ref<eng::GameObject> panel;

  void start() override;
  void update() override;
  void pausarJuego();
  bool callMethod(std::string_view name) override;
};
