#pragma once
// The battle background chooser. For now only its class-wide state, which carries the chosen
// background from the menu into the battle.
#include "eng/behaviour.h"

class SceneBackground : public eng::Script<SceneBackground> {
 public:
  // Background 0 to 4.
  static int backgroundIndex;
};
