#pragma once
// The second kind of star-total label: the same as StarNumberUpdater, watching its own flag,
// SaveSystem::StarQuantityUpdated2, so a label of each kind reloads once per write.
#include <cstdint>

#include "eng/behaviour.h"
#include "eng/ui.h"

class StarNumberUpdater2 : public eng::Script<StarNumberUpdater2> {
 public:
  eng::Ref<eng::ui::Text> txtStars;

  void start() override;
  void fixedUpdate() override;
  void onEnable() override;
  void ApplyQuantity();

 private:
  // The frame at which a label of this kind last lowered the flag.
  static inline uint64_t servedFrame = UINT64_MAX;
};
