/*
 * Hides the linked panel unconditionally when callMethod is given the name desactivarPanel.
 */
#include "game/scenes/DesactivarPanel.h"

void DesactivarPanel::desactivarPanel() {
  panelNivel->setActive(false);
}

bool DesactivarPanel::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"desactivarPanel", &DesactivarPanel::desactivarPanel}});
}
