#pragma once
// A star-total label of the menus. It reloads the save whenever SaveSystem::StarQuantityUpdated
// is raised (after every write), so a purchase or a reward shows at the next physics step; the
// shop reads the label as a number, so its text is always a plain decimal integer.
#include "eng/behaviour.h"
#include "eng/ui.h"

class StarNumberUpdater : public eng::Script<StarNumberUpdater> {
 public:
  // The label on this behaviour's own object.
  eng::Ref<eng::ui::Text> txtStars;

  void start() override;
  void fixedUpdate() override;
  // Shows the saved star total; without one (or when the save cannot be read) logs
  // "Could not load stars" and keeps the text.
  void ApplyQuantity();
};

namespace stars_label {
// The reload both kinds of star label share.
void applyQuantity(const eng::Ref<eng::ui::Text>& label);
}  // namespace stars_label
