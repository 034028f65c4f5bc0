#include "game/scenes/GameSettings.h"

#include "eng/device.h"
#include "eng/storage/preferences.h"

namespace {

std::string_view keyOf(GameSettings::Setting s) {
  switch (s) {
    case GameSettings::Setting::Vibration: return GameSettings::kVibrationKey;
    case GameSettings::Setting::ReducedMotion: return GameSettings::kReducedMotionKey;
    case GameSettings::Setting::Fullscreen: return GameSettings::kFullscreenKey;
  }
  return GameSettings::kVibrationKey;
}

bool fallbackOf(GameSettings::Setting s) {
  switch (s) {
    case GameSettings::Setting::Vibration: return true;
    case GameSettings::Setting::ReducedMotion: return eng::Device::prefersReducedMotion();
    case GameSettings::Setting::Fullscreen: return false;
  }
  return false;
}

}  // namespace

bool GameSettings::get(Setting s) {
  // Anything but a stored 0 or 1 (a text, a number edited by hand) reads as not set.
  const int32_t stored = eng::storage::Preferences::shared().getInt(keyOf(s), -1);
  if (stored == 0 || stored == 1) return stored == 1;
  return fallbackOf(s);
}

void GameSettings::set(Setting s, bool on) {
  auto& prefs = eng::storage::Preferences::shared();
  prefs.setInt(keyOf(s), on ? 1 : 0);
  prefs.save();
  if (s == Setting::Vibration) eng::Device::setVibrationAllowed(on);
  if (s == Setting::Fullscreen) eng::Device::setFullscreen(on);
}

void GameSettings::apply() {
  eng::Device::setVibrationAllowed(get(Setting::Vibration));
  // A window opens at its own size: only a stored "on" changes it.
  if (get(Setting::Fullscreen)) eng::Device::setFullscreen(true);
}
