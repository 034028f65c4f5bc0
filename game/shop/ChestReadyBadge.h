#pragma once
// A badge on the menu's chest button, shown while the chest can be opened. It reads the stored
// opening with the chest's own rule, so it is right before the chest's panel is ever opened (or
// built), and after another game on the same data folder opened the chest.
#include "eng/behaviour.h"
#include "eng/object.h"

class ChestReadyBadge : public eng::Script<ChestReadyBadge> {
 public:
  eng::Ref<eng::GameObject> badge;

  void update() override;
};
