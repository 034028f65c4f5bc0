#pragma once
// Services of the device the game runs on. The platform installs a provider where the device has
// the service (a phone's browser can vibrate, a desktop window can fill the screen); without one
// the calls are counted and do nothing.
#include <functional>

namespace eng {

class Device {
 public:
  // One short vibration. While vibration is not allowed (the player turned it off) nothing is
  // made and nothing is counted.
  static void vibrate(int milliseconds = 200);
  // How many vibrations were made since start-up (for tests and the debug state).
  static int vibrationCount();
  static void setVibrator(std::function<void(int milliseconds)> vibrator);
  static void setVibrationAllowed(bool allowed);
  static bool vibrationAllowed();

  // What the system around the game asks of motion on screen (the browser's
  // prefers-reduced-motion); false where nobody says.
  static bool prefersReducedMotion();
  static void setPrefersReducedMotion(bool reduce);

  // Whether the game's window can be switched to fill the screen (a desktop window; a page
  // cannot); switching where it cannot does nothing.
  static bool canSwitchFullscreen();
  static void setFullscreen(bool on);
  // An empty function takes the switch away.
  static void setFullscreenSwitch(std::function<void(bool on)> fullscreenSwitch);
};

}  // namespace eng
