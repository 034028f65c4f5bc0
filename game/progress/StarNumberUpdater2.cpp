/*
 * Does for StarQuantityUpdated2 what StarNumberUpdater does for its own flag, through the same
 * helpers, so lowering one flag leaves the other's reload pending.
 */
#include "game/progress/StarNumberUpdater2.h"

#include "game/progress/SaveSystem.h"
#include "game/progress/StarNumberUpdater.h"

void StarNumberUpdater2::start() {
  txtStars = gameObject().getComponent<eng::ui::Text>();
  ApplyQuantity();
}

void StarNumberUpdater2::fixedUpdate() {
  if (stars_label::takeFlag(SaveSystem::StarQuantityUpdated2, servedFrame)) ApplyQuantity();
}

void StarNumberUpdater2::onEnable() {
  if (started()) ApplyQuantity();
}

void StarNumberUpdater2::ApplyQuantity() {
  stars_label::applyQuantity(txtStars);
}
