/*
 * Hides the reward panel when determinarEstado is called by name.
 */
#include "game/shop/ClosePanelReward.h"

#include <exception>

#include "eng/log.h"
#include "game/audio/GameSound.h"

void ClosePanelReward::determinarEstado() {
  try {
    if (!panel->activeSelf()) return;
    // Played before hiding: if the sound throws, the panel stays open for another click.
    GameSound::PlaySpecificSound(GameSound::BUTTON_CLICK);
    panel->setActive(false);
  } catch (const std::exception& failure) {
    eng::logError(failure.what());
  }
}

bool ClosePanelReward::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"determinarEstado", &ClosePanelReward::determinarEstado}});
}
