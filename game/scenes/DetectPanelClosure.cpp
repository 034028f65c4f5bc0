/*
 * Finds the plane by its tag when called by name, then restores health, sound and time in that
 * order. Both lookups come before any change, so a missing plane or script leaves health and time
 * scale untouched.
 */
#include "game/scenes/DetectPanelClosure.h"

#include <stdexcept>

#include "eng/engine.h"
#include "eng/time.h"
#include "game/battle/PlayerScript.h"

namespace {
constexpr int kStartingHealth = 3;
}

void DetectPanelClosure::PanelClosure() {
  eng::GameObject* plane = eng::findWithTag("Player");
  if (!plane) return;
  auto* player = plane->getComponent<PlayerScript>();
  if (!player) throw std::runtime_error("The object tagged Player has no PlayerScript");
  player->playerHealth = kStartingHealth;
  player->playPowerSound();
  eng::Time::setTimeScale(1);
}

bool DetectPanelClosure::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"PanelClosure", &DetectPanelClosure::PanelClosure}});
}
