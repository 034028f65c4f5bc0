#pragma once
// The star labels that watch SaveSystem::StarQuantityUpdated2 (the shop's and the chest's
// panels); see StarLabel.
#include "eng/component.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/StarLabel.h"

class StarNumberUpdater2 : public eng::ComponentT<StarNumberUpdater2, StarLabel> {
 public:
  StarNumberUpdater2() : ComponentT(kind) {}

 private:
  static inline thread_local Kind kind{SaveSystem::StarQuantityUpdated2};
};
