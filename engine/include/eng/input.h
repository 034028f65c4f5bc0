#pragma once
// Input state for the current frame, fed by the platform layer (or by tests).
#include <cstdint>
#include <vector>

#include "eng/math.h"

namespace eng {

enum class Key : uint8_t { Left, Right, Up, Down, Space, Enter, Back, Pause, Count };

// A gamepad's steering, -1 to 1 (right and up positive): its stick outside the dead zone, or its
// d-pad at full deflection. Zero without a pad.
enum class Axis : uint8_t { Horizontal, Vertical, Count };

// What the player's hands are on: a finger or the mouse, the keyboard, or a gamepad.
enum class InputDevice : uint8_t { Pointer, Keyboard, Gamepad };

// One finger (or the mouse) in screen pixels of the game view, y down from the top-left corner.
struct Pointer {
  int64_t id = 0;
  Vec2 position{};
  bool down = false;  // pressed this frame
  bool up = false;    // released this frame
  bool held = false;  // touching now
};

struct PointerEvent {
  int64_t pointerId = 0;
  Vec2 position{};  // screen pixels of the game view
};

class Input {
 public:
  static bool getKey(Key k);
  static bool getKeyDown(Key k);  // pressed in this frame
  static const std::vector<Pointer>& pointers();
  static float axis(Axis a);
  // The device the player used last (a pointer until anything else is used), so that what the
  // game shows can speak of keys or a pad to a player who has one in hand.
  static InputDevice lastDevice();

  // Feeding, for the platform layer and tests.
  static void setKey(Key k, bool held);
  // Clamped to -1..1; a value that is not a number reads as 0.
  static void setAxis(Axis a, float value);
  static void pointerDown(int64_t id, Vec2 pos);
  static void pointerMove(int64_t id, Vec2 pos);
  static void pointerUp(int64_t id, Vec2 pos);
  // The platform layer notes each press or push of a player's device as it arrives. Input fed
  // for other reasons (a pilot, a focus ring's tap) leaves it alone.
  static void noteDevice(InputDevice d);
  // Marks the edges fed so far as seen by this frame; the engine calls it after its input phase.
  static void latch();
  // Forgets the edges this frame has seen (down/up), keeping those fed after its input phase;
  // the engine calls it at the end of each frame.
  static void beginFrame();
  static void reset();
};

}  // namespace eng
