/*
 * Holds the vibration, reduced-motion and fullscreen settings of one thread, and forwards requests
 * to callbacks the host installs. State is thread-local, so a callback or flag set on one thread
 * is not seen by another.
 */
#include "eng/device.h"

namespace eng {
namespace {
struct DeviceState {
  std::function<void(int)> vibrator;
  int vibrations = 0;
  bool vibrationAllowed = true;
  bool reducedMotion = false;
  std::function<void(bool)> fullscreenSwitch;
};
DeviceState& state() {
  thread_local DeviceState s;
  return s;
}
}  // namespace

void Device::vibrate(int milliseconds) {
  if (!state().vibrationAllowed) return;
  // Counted before the vibrator is looked up, so permitted requests add up even where none is
  // installed; refused ones do not count.
  ++state().vibrations;
  if (state().vibrator) state().vibrator(milliseconds);
}
int Device::vibrationCount() {
  return state().vibrations;
}
void Device::setVibrator(std::function<void(int)> vibrator) {
  state().vibrator = std::move(vibrator);
}
void Device::setVibrationAllowed(bool allowed) {
  state().vibrationAllowed = allowed;
}
bool Device::vibrationAllowed() {
  return state().vibrationAllowed;
}

bool Device::prefersReducedMotion() {
  return state().reducedMotion;
}
void Device::setPrefersReducedMotion(bool reduce) {
  state().reducedMotion = reduce;
}

bool Device::canSwitchFullscreen() {
  return bool(state().fullscreenSwitch);
}
void Device::setFullscreen(bool on) {
  // With no switch installed the request is dropped, which canSwitchFullscreen() lets callers
  // check first.
  if (state().fullscreenSwitch) state().fullscreenSwitch(on);
}
void Device::setFullscreenSwitch(std::function<void(bool)> fullscreenSwitch) {
  state().fullscreenSwitch = std::move(fullscreenSwitch);
}

}  // namespace eng
