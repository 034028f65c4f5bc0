#pragma once
// Services of the device the game runs on. The platform installs a provider where the device has
// the service (a phone's browser can vibrate); without one the calls are counted and do nothing.
#include <functional>

namespace eng {

class Device {
 public:
  // One short vibration.
  static void vibrate();
  // How many vibrations were asked for since start-up (for tests and the debug state).
  static int vibrationCount();
  static void setVibrator(std::function<void()> vibrator);
};

}  // namespace eng
