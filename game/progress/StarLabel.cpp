/*
 * Reloads a menu label's star total when its kind's count of writes differs from the count this
 * label last showed.
 */
#include "game/progress/StarLabel.h"

#include <exception>
#include <optional>
#include <string>

#include "eng/log.h"
#include "game/progress/SaveSystem.h"

void StarLabel::start() {
  txtStars = gameObject().getComponent<eng::ui::Text>();
  ApplyQuantity();
}

void StarLabel::fixedUpdate() {
  if (kind_->flag) {
    kind_->flag = false;
    ++kind_->writesServed;
  }
  if (writesShown_ != kind_->writesServed) ApplyQuantity();
}

void StarLabel::onEnable() {
  if (started()) ApplyQuantity();
}

void StarLabel::ApplyQuantity() {
  // Marked as shown before the load, so a missing or unreadable save costs one log line per write
  // instead of one at each physics step.
  writesShown_ = kind_->writesServed;
  try {
    std::optional<PlayerData> record = SaveSystem::LoadPlayer();
    if (!txtStars) return;
    if (!record) {
      eng::log("Could not load stars");
      return;
    }
    txtStars->setText(std::to_string(record->stars));
  } catch (const std::exception&) {
    eng::log("Could not load stars");
  }
}
