/*
 * Reached by name through callMethod; the panel's state is tested before the sound, so a repeated
 * press does nothing.
 */
#include "game/scenes/AppearPanelPro.h"

#include "game/audio/GameSound.h"

void AppearPanelPro::determinarEstado() {
  if (panel->activeSelf()) return;
  GameSound::PlaySpecificSound(GameSound::BUTTON_CLICK);
  panel->setActive(true);
}

bool AppearPanelPro::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"determinarEstado", &AppearPanelPro::determinarEstado}});
}
