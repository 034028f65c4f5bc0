#pragma once
// The player's settings, kept in the preference store: vibration, reduced motion and, where the
// window can fill the screen, full screen. Read where they are used, so a change counts at once.
#include <string_view>

class GameSettings {
 public:
  enum class Setting { Vibration, ReducedMotion, Fullscreen };

  // Preference keys (integers, 1 on, 0 off).
  static constexpr std::string_view kVibrationKey = "settingVibration";
  static constexpr std::string_view kReducedMotionKey = "settingReducedMotion";
  static constexpr std::string_view kFullscreenKey = "settingFullscreen";

  // Vibration starts on and full screen off. Reduced motion follows what the system asks for
  // (the browser's prefers-reduced-motion) until the player sets it.
  static bool get(Setting s);
  // Stores the value (the store is written at once) and applies it to the device.
  static void set(Setting s, bool on);
  static bool vibration() { return get(Setting::Vibration); }
  static bool reducedMotion() { return get(Setting::ReducedMotion); }

  // Hands the stored settings to the device: at start-up, after the platform's services.
  static void apply();
};
