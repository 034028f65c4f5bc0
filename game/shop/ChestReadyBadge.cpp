/*
 * Toggles the badge only when readiness changes; exactly zero seconds left is still not ready.
 */
#include "game/shop/ChestReadyBadge.h"

#include "game/shop/ChestClass.h"

void ChestReadyBadge::update() {
  if (!badge) return;
  const bool ready = ChestClass::secondsLeftSince(ChestClass::storedOpening()) < 0;
  if (badge->activeSelf() != ready) badge->setActive(ready);
}
