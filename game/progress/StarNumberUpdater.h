#pragma once
// A star-total label of the menus. It reloads the save whenever SaveSystem::StarQuantityUpdated
// is raised (after every write), so a purchase or a reward shows at the next physics step; the
// shop reads the label as a number, so its text is always a plain decimal integer.
//
// Several labels of one kind may be on screen (the menu's total and the shop's): every one of them
// that runs at the step after a write reloads, not only the first to see the flag, and a label
// hidden at that step reloads when it is shown again.
#include <cstdint>

#include "eng/behaviour.h"
#include "eng/ui.h"

class StarNumberUpdater : public eng::Script<StarNumberUpdater> {
 public:
  // The label on this behaviour's own object.
  eng::Ref<eng::ui::Text> txtStars;

  void start() override;
  void fixedUpdate() override;
  void onEnable() override;
  // Shows the saved star total; without one (or when the save cannot be read) logs
  // "Could not load stars" and keeps the text.
  void ApplyQuantity();

 private:
  // The frame at which a label of this kind last lowered the flag.
  static inline uint64_t servedFrame = UINT64_MAX;
};

namespace stars_label {
// The reload both kinds of star label share.
void applyQuantity(const eng::Ref<eng::ui::Text>& label);
// Whether a label of a kind reloads at this step: its flag is raised (it is lowered here), or
// another label of the kind lowered it earlier in the same frame. `servedFrame` is the kind's own.
bool takeFlag(bool& flag, uint64_t& servedFrame);
}  // namespace stars_label
