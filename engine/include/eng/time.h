#pragma once
// Game time (scaled), unscaled time and the fixed step, as the current engine keeps them.
#include <cstdint>

namespace eng {

class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;   // 50 physics steps per second of game time
  static constexpr float kMaximumDeltaTime = 0.1f;  // one frame never accounts for more than this

  static float time();       // game seconds since the engine started; fixed time in fixed steps
  static float deltaTime();  // game seconds of this frame (the fixed step inside fixed steps)
  static float unscaledDeltaTime();
  static float unscaledTime();
  static float fixedDeltaTime() { return kFixedDeltaTime; }
  static float timeScale();
  static void setTimeScale(float scale);
  static float realtimeSinceStartup();  // wall-clock seconds since the process started
  static uint64_t frameCount();
  static bool inFixedStep();
};

}  // namespace eng
