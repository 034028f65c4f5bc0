#pragma once
// Headless runs step the game in battle frames and report how long those frames took: the mean
// and the worst, in milliseconds (measured, so they differ from run to run; nothing else does).
#include <algorithm>
#include <chrono>

#include "common/GameApp.h"

namespace app {

// The seconds of one battle frame.
inline constexpr double kFrameStep = 1.0 / 60.0;

struct FrameTimes {
  long frames = 0;
  double total = 0, worst = 0;

  void step(GameApp& game) {
    const auto t0 = std::chrono::steady_clock::now();
    game.frame(kFrameStep);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    total += ms;
    worst = std::max(worst, ms);
    ++frames;
  }
  double mean() const { return frames ? total / double(frames) : 0.0; }
};

}  // namespace app
