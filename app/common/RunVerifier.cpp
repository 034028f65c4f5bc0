/*
 * Replays a recorded run in a headless game at a fixed 1/60 s a step and reports how it went. Both
 * ways in, a fresh game for one run or one kept game for many, turn away an over-long run first
 * and then share the same stepping loop. That loop only drives and times the game: whether the run
 * reproduced is the RunDirector's finding, copied from its outcome into the report.
 */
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
  // A refused file builds no game; the report carries the reader's reason and an empty run.
  if (!read.run) {
    VerifyReport report;
    report.verdict = VerifyReport::Verdict::Refused;
    report.refusal = read.refusal;
    report.why = std::move(read.why);
    return report;
  }
  return verifyRun(std::move(*read.run), limits);
}

namespace {

// Too long for the limits: refused before a frame is played.
bool overBudget(VerifyReport& report, const RunRecord& run, const VerifyLimits& limits) {
  // A run of exactly the limit passes: with maxFrames 600, 600 frames are played and 601 are
  // refused.
  const uint32_t most = limits.maxFrames ? limits.maxFrames : RunRecord::kMostFrames;
  if (run.frames <= most) return false;
  report.verdict = VerifyReport::Verdict::OverBudget;
  report.why = "the run is " + std::to_string(run.frames) + " frames long, more than the " +
               std::to_string(most) + " allowed";
  return true;
}

// Plays the run the game is watching to its end (or the budget's) and says how it went.
VerifyReport replayWatched(app::GameApp& game, RunRecord run, const VerifyLimits& limits,
                           std::chrono::steady_clock::time_point started) {
  using Clock = std::chrono::steady_clock;
  VerifyReport report;
  report.run = std::move(run);
  RunDirector& runs = game.runs();
  // Read from the report, since run has just been moved from. The loop still steps while the
  // battle's count equals this: for 600 frames it goes on at 600 and stops at 601.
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
    // Tested only after a step, so one slow frame can overrun the limit.
    if (limits.maxSeconds > 0 &&
        std::chrono::duration<double>(t1 - started).count() > limits.maxSeconds) {
      report.verdict = VerifyReport::Verdict::OverBudget;
      report.frames = runs.battleFrame();
      report.why = "the replay took longer than " + std::to_string(limits.maxSeconds) +
                   " s and was stopped at frame " + std::to_string(report.frames);
      report.meanFrameMs = total / double(steps);
      return report;
    }
  }
  // No step is taken when no battle is on, and the mean is then 0 rather than a division by zero.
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
  // Leaves gameOver false and firstDifferentSecond at -1, since the outcome holds no end to
  // compare.
  if (!end.ended) {
    report.verdict = VerifyReport::Verdict::Differs;
    report.why = "the replay did not reach the run's end";
    return report;
  }
  report.gameOver = end.gameOver;
  report.firstDifferentSecond = end.firstDifferentSecond;
  report.verdict =
      end.reproduced ? VerifyReport::Verdict::Reproduces : VerifyReport::Verdict::Differs;
  report.why = end.mismatch;
  return report;
}

app::GameAppOptions replayOptions() {
  app::GameAppOptions o;
  o.headless = true;
  o.seed = 1;
  return o;
}

}  // namespace

VerifyReport verifyRun(RunRecord run, const VerifyLimits& limits) {
  VerifyReport report;
  if (overBudget(report, run, limits)) {
    report.run = std::move(run);
    return report;
  }
  // Started before the game is built, so building it counts towards maxSeconds; RunReplayer builds
  // its game beforehand and counts only the hand-over and the replay.
  const auto started = std::chrono::steady_clock::now();
  app::GameAppOptions o = replayOptions();
  // Copied, not moved: the run is needed again below for the report.
  o.replay = run;
  app::GameApp game(o);
  o.replay.reset();  // the game holds its own copy
  return replayWatched(game, std::move(run), limits, started);
}

RunReplayer::RunReplayer() : game_(std::make_unique<app::GameApp>(replayOptions())) {}

RunReplayer::~RunReplayer() = default;

VerifyReport RunReplayer::replay(RunRecord run, const VerifyLimits& limits) {
  VerifyReport report;
  if (overBudget(report, run, limits)) {
    report.run = std::move(run);
    return report;
  }
  const auto started = std::chrono::steady_clock::now();
  game_->runs().watch(run, true);
  return replayWatched(*game_, std::move(run), limits, started);
}
