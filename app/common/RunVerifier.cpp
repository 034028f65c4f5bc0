#include "common/RunVerifier.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "common/GameApp.h"
#include "eng/engine.h"
#include "eng/scene.h"
#include "game/battle/CreateEnemies.h"
#include "game/replay/RunDirector.h"
#include "game/replay/RunStore.h"

namespace {
constexpr double kStep = 1.0 / 60.0;
}

VerifyReport verifyRunBytes(std::string_view bytes, const VerifyLimits& limits) {
  RunReadResult read = decodeRun(bytes, RunStore::contentId());
  if (!read.run) {
    VerifyReport report;
    report.verdict = VerifyReport::Verdict::Refused;
    report.refusal = read.refusal;
    report.why = std::move(read.why);
    return report;
  }
  return verifyRun(std::move(*read.run), limits);
}

VerifyReport verifyRun(RunRecord run, const VerifyLimits& limits) {
  using Clock = std::chrono::steady_clock;
  VerifyReport report;
  const uint32_t most = limits.maxFrames ? limits.maxFrames : RunRecord::kMostFrames;
  if (run.frames > most) {
    report.verdict = VerifyReport::Verdict::OverBudget;
    report.why = "the run is " + std::to_string(run.frames) + " frames long, more than the " +
                 std::to_string(most) + " allowed";
    report.run = std::move(run);
    return report;
  }
  const auto started = Clock::now();
  app::GameAppOptions o;
  o.headless = true;
  o.seed = 1;
  o.replay = run;
  report.run = std::move(run);
  app::GameApp game(o);
  RunDirector& runs = game.runs();
  const uint32_t frames = report.run.frames;
  double total = 0;
  long steps = 0;
  // Each step replays one frame of the battle, or many of a recorded pause; the battle's own
  // count stops it at the run's last frame, and nothing in a replay can end it sooner.
  while (!runs.outcome().ended && runs.battleOn() && runs.battleFrame() <= frames) {
    const auto t0 = Clock::now();
    game.frame(kStep);
    const auto t1 = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    total += ms;
    report.worstFrameMs = std::max(report.worstFrameMs, ms);
    ++steps;
    if (limits.maxSeconds > 0 && std::chrono::duration<double>(t1 - started).count() > limits.maxSeconds) {
      report.verdict = VerifyReport::Verdict::OverBudget;
      report.frames = runs.battleFrame();
      report.why = "the replay took longer than " + std::to_string(limits.maxSeconds) +
                   " s and was stopped at frame " + std::to_string(report.frames);
      report.meanFrameMs = total / double(steps);
      return report;
    }
  }
  report.meanFrameMs = steps ? total / double(steps) : 0;
  const RunDirector::Outcome& end = runs.outcome();
  report.score = end.score;
  report.stars = end.stars;
  report.level = end.level;
  report.frames = end.ended ? end.frames : runs.battleFrame();
  report.secondHashes = runs.secondHashes();
  if (game.engine().hasScene())
    if (auto* spawner = game.engine().scene().findObjectOfType<CreateEnemies>())
      report.launched = spawner->launchedCount();
  if (!end.ended) {
    report.verdict = VerifyReport::Verdict::Differs;
    report.why = "the replay did not reach the run's end";
    return report;
  }
  report.gameOver = end.gameOver;
  report.firstDifferentSecond = end.firstDifferentSecond;
  report.verdict = end.reproduced ? VerifyReport::Verdict::Reproduces : VerifyReport::Verdict::Differs;
  report.why = end.mismatch;
  return report;
}
