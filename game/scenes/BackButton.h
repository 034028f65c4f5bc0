#pragma once
// The device's back key (Escape on a desktop): each press clicks, opens the exit panel and stops
// game time. It sits on an object that is always shown, so it hears the key under any panel.
#include "eng/behaviour.h"
#include "eng/game_object.h"

class BackButton : public eng::Script<BackButton> {
 public:
  eng::Ref<eng::GameObject> panelSalida;

  void update() override;
};
