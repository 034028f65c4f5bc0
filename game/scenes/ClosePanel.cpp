/*
 * Reached by name through callMethod; the state test, the sound and the hiding share one try
 * block, so a standard exception from them ends in the log.
 */
#include "game/scenes/ClosePanel.h"

#include <exception>

#include "eng/log.h"
#include "game/audio/GameSound.h"

void ClosePanel::determinarEstado() {
  try {
    if (!panel->activeSelf()) return;
    GameSound::PlaySpecificSound(GameSound::BUTTON_CLICK);
    panel->setActive(false);
  } catch (const std::exception& e) {
    eng::logError(e.what());
  }
}

bool ClosePanel::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"determinarEstado", &ClosePanel::determinarEstado}});
}
