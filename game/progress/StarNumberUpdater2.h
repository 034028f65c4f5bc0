#pragma once
// The second kind of star-total label: the same as StarNumberUpdater, watching its own flag,
// SaveSystem::StarQuantityUpdated2, so a label of each kind reloads once per write.
#include "eng/behaviour.h"
#include "eng/ui.h"

class StarNumberUpdater2 : public eng::Script<StarNumberUpdater2> {
 public:
  eng::Ref<eng::ui::Text> txtStars;

  void start() override;
  void fixedUpdate() override;
  void ApplyQuantity();
};
