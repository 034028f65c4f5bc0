// One run replayed in this process (a verify worker's), bounded in frames and wall time.
#include <chrono>

#include "board/VerifyPool.h"
#include "common/GameApp.h"
#include "game/replay/RunDirector.h"
#include "game/replay/RunStore.h"

namespace board {

Verdict verifyHere(std::string_view bytes, double maxSeconds) {
  Verdict v;
  RunReadResult read = decodeRun(bytes, RunStore::contentId());
  if (!read.run) {
    v.kind = Verdict::Refused;
    v.why = read.why;
    return v;
  }
  v.seed = read.run->seed;
  const auto started = std::chrono::steady_clock::now();
  app::GameAppOptions o;
  o.headless = true;
  o.seed = 1;
  const uint32_t frames = read.run->frames;
  o.replay = std::move(*read.run);
  app::GameApp game(o);
  RunDirector& runs = game.runs();
  long steps = 0;
  while (!runs.outcome().ended && runs.battleOn() && steps < long(frames) + 600) {
    game.frame(1.0 / 60.0);
    ++steps;
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() > maxSeconds) {
      v.kind = Verdict::OverBudget;
      v.why = "the replay took longer than its time";
      return v;
    }
  }
  const RunDirector::Outcome& end = runs.outcome();
  v.score = end.score;
  v.stars = end.stars;
  v.level = end.level;
  v.frames = end.frames;
  v.kind = end.ended && end.reproduced ? Verdict::Reproduces : Verdict::Differs;
  v.why = end.ended ? end.mismatch : "the replay did not reach the run's end";
  return v;
}

}  // namespace board
