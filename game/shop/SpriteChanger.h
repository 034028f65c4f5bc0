#pragma once
// The projectile shop. For now only its class-wide state, which carries the chosen projectile
// type from the menu into the battle.
#include "eng/behaviour.h"

class SpriteChanger : public eng::Script<SpriteChanger> {
 public:
  // Projectile type 0 to 4.
  static int proyIndice;
  // An arrow press waits here for the shop's next physics step.
  static bool btnOrientPressed;
};
