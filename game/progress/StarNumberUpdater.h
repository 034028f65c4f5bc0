#pragma once
// The star labels that watch SaveSystem::StarQuantityUpdated (the menu's total); see StarLabel.
#include "eng/component.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/StarLabel.h"

class StarNumberUpdater : public eng::ComponentT<StarNumberUpdater, StarLabel> {
 public:
  StarNumberUpdater() : ComponentT(kind) {}

 private:
  static inline thread_local Kind kind{SaveSystem::StarQuantityUpdated};
};
