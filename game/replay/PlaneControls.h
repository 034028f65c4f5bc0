#pragma once
// What the player's plane reads to steer: the arrow keys, whether the control is held, whether
// it fires, and the joystick's value. Whatever device moved them, the plane reads them here, once
// per frame, so a recording holds exactly what the plane saw and a replay gives it back.
#include <cstdint>

namespace eng::ui {
class Joystick;
}

struct PlaneInput {
  // The joystick in steps of 1/16 (0.27 units a second of the plane's speed): finer than a
  // finger aims on a phone, coarse enough that ten minutes of steering stay a few kilobytes.
  static constexpr int kStickLevels = 16;
  int stick = 0;  // -kStickLevels..kStickLevels
  bool left = false, right = false;
  bool press = false;  // firingButton.joystickPress
  bool fire = false;   // firingButton.shouldFire
  bool pad = false;    // a gamepad steers (its value is `stick`) while the on-screen one is not held

  float stickValue() const { return float(stick) / float(kStickLevels); }
  uint8_t bits() const {
    return uint8_t((left ? 1 : 0) | (right ? 2 : 0) | (press ? 4 : 0) | (fire ? 8 : 0) | (pad ? 16 : 0));
  }
  void setBits(uint8_t b) {
    left = b & 1;
    right = b & 2;
    press = b & 4;
    fire = b & 8;
    pad = b & 16;
  }
  bool operator==(const PlaneInput&) const = default;
};

class PlaneControls {
 public:
  static int stickLevel(float horizontal);
  // What the devices and the fire control say now.
  static PlaneInput live(const eng::ui::Joystick* stick);
  // From now on the plane reads this (the frame's sample, or a replay's) until released.
  static void hold(const PlaneInput& input);
  static void release();
  static bool held();
  // What the plane reads: the held input, or the devices when none is held.
  static PlaneInput current(const eng::ui::Joystick* stick);
};
