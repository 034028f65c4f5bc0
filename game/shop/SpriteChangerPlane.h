#pragma once
// The plane model chooser. For now only its class-wide state, which carries the chosen model from
// the menu into the battle.
#include "eng/behaviour.h"

class SpriteChangerPlane : public eng::Script<SpriteChangerPlane> {
 public:
  // Plane model 0 to 9, an index into the spawner's list of plane sprites.
  static int planeIndice;
  // A model button press waits here for the chooser's next physics step.
  static bool BtnPlaneModelButtonPressed;
};
