#include "eng/device.h"

namespace eng {
namespace {
struct DeviceState {
  std::function<void()> vibrator;
  int vibrations = 0;
};
DeviceState& state() {
  static DeviceState s;
  return s;
}
}  // namespace

void Device::vibrate() {
  ++state().vibrations;
  if (state().vibrator) state().vibrator();
}
int Device::vibrationCount() {
  return state().vibrations;
}
void Device::setVibrator(std::function<void()> vibrator) {
  state().vibrator = std::move(vibrator);
}

}  // namespace eng
