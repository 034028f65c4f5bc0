/*
 * Puts the saved star total on a label at start, at each later enabling and once a write has
 * raised StarQuantityUpdated; its two helpers serve StarNumberUpdater2 as well.
 */
#include "game/progress/StarNumberUpdater.h"

#include <exception>
#include <string>

#include "eng/log.h"
#include "eng/time.h"
#include "game/progress/SaveSystem.h"

namespace stars_label {
void applyQuantity(const eng::Ref<eng::ui::Text>& label) {
  try {
    std::optional<PlayerData> record = SaveSystem::LoadPlayer();
    if (!label) return;
    if (!record) {
      eng::log("Could not load stars");
      return;
    }
    label->setText(std::to_string(record->stars));
  } catch (const std::exception&) {
    eng::log("Could not load stars");
  }
}

// Lowers the flag and stamps the frame, so a later caller with the same servedFrame still gets
// true in that frame. A flag taken in frame 120 answers true throughout 120 and false in 121,
// unless raised again.
bool takeFlag(bool& flag, uint64_t& servedFrame) {
  const uint64_t frame = eng::Time::frameCount();
  if (flag) {
    flag = false;
    servedFrame = frame;
    return true;
  }
  return servedFrame == frame;
}
}  // namespace stars_label

void StarNumberUpdater::start() {
  txtStars = gameObject().getComponent<eng::ui::Text>();
  ApplyQuantity();
}

void StarNumberUpdater::fixedUpdate() {
  if (stars_label::takeFlag(SaveSystem::StarQuantityUpdated, servedFrame)) ApplyQuantity();
}

void StarNumberUpdater::onEnable() {
  if (started()) ApplyQuantity();
}

void StarNumberUpdater::ApplyQuantity() {
  stars_label::applyQuantity(txtStars);
}
