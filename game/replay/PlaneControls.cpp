/*
 * Samples keys, fire control and joystick or gamepad into one PlaneInput, which a held copy, kept
 * per thread, replaces until release().
 */
#include "game/replay/PlaneControls.h"

#include "eng/input.h"
#include "eng/ui.h"
#include "game/battle/firingButton.h"

namespace {
thread_local PlaneInput g_held;
thread_local bool g_isHeld = false;
}  // namespace

int PlaneControls::stickLevel(float horizontal) {
  // NaN is the one value unequal to itself, and converting it to int is undefined.
  if (!(horizontal == horizontal)) return 0;
  const float scaled = horizontal * float(PlaneInput::kStickLevels);
  // The cast truncates toward zero, so the half is added away from it: -0.6 scales to -9.6, then
  // -10.1, level -10.
  int level = int(scaled >= 0 ? scaled + 0.5f : scaled - 0.5f);
  if (level > PlaneInput::kStickLevels) level = PlaneInput::kStickLevels;
  if (level < -PlaneInput::kStickLevels) level = -PlaneInput::kStickLevels;
  return level;
}

PlaneInput PlaneControls::live(const eng::ui::Joystick* stick) {
  PlaneInput in;
  in.left = eng::Input::getKey(eng::Key::Left);
  in.right = eng::Input::getKey(eng::Key::Right);
  in.press = firingButton::joystickPress;
  in.fire = firingButton::shouldFire;
  in.stick = stick ? stickLevel(stick->horizontal()) : 0;
  if (!in.press) {
    // Any nonzero axis replaces the joystick's level, even one under 1/32 that rounds to 0.
    if (const float pad = eng::Input::axis(eng::Axis::Horizontal); pad != 0) {
      in.pad = true;
      in.stick = stickLevel(pad);
    }
  }
  return in;
}

void PlaneControls::hold(const PlaneInput& input) {
  g_held = input;
  g_isHeld = true;
}

void PlaneControls::release() {
  g_isHeld = false;
}

bool PlaneControls::held() {
  return g_isHeld;
}

PlaneInput PlaneControls::current(const eng::ui::Joystick* stick) {
  return g_isHeld ? g_held : live(stick);
}
