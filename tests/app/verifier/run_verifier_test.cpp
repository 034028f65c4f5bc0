// The in-process verify a server calls: each verdict for the run it is given, with the figures of
// the replay itself, the first second whose stored state differs, and the limits it is held to.
#include <gtest/gtest.h>

#include <string>

#include "common/GameApp.h"
#include "common/RunVerifier.h"
#include "eng/log.h"
#include "game/replay/RunDirector.h"
#include "game/replay/RunStore.h"
#include "support/private_folders.h"

namespace {

test_support::PrivateFolders folders;

// 25 s of a battle nobody steers, cut short: two stored state hashes and the final one.
RunRecord recorded() {
  app::GameAppOptions o;
  o.headless = true;
  o.seed = 5;
  o.startScene = 1;
  app::GameApp game(o);
  for (int i = 0; i < 1500; ++i) game.frame(1.0 / 60.0);
  EXPECT_TRUE(game.finishRecording());
  return game.runs().lastRecorded().value_or(RunRecord{});
}

TEST(RunVerifier, EachVerdictWithItsReason) {
  eng::setLogToStderr(false);
  const RunRecord run = recorded();
  ASSERT_FALSE(run.ended);
  ASSERT_EQ(run.checkpoints.size(), (run.frames - 1) / RunRecord::kCheckpointFrames);
  ASSERT_GE(run.checkpoints.size(), 2u);
  using V = VerifyReport::Verdict;
  struct Case {
    const char* what;
    std::string bytes;
    VerifyLimits limits;
    V verdict;
    int firstDifferentSecond;
  };
  RunRecord secondTen = run, lastState = run, richer = run;
  secondTen.checkpoints[0] ^= 1;
  lastState.finalHash ^= 1;
  richer.score += 10;
  const Case cases[] = {
      {"as played", encodeRun(run), {}, V::Reproduces, -1},
      {"its hash of second 10 changed", encodeRun(secondTen), {}, V::Differs, 10},
      {"its final state changed", encodeRun(lastState), {}, V::Differs,
       int((run.frames + 59) / 60)},
      {"its score raised", encodeRun(richer), {}, V::Differs, -1},
      {"cut short", encodeRun(run).substr(0, 40), {}, V::Refused, -1},
      {"longer than the frames allowed", encodeRun(run), {run.frames - 1, 0}, V::OverBudget, -1},
      {"slower than the time allowed", encodeRun(run), {0, 1e-9}, V::OverBudget, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const VerifyReport r = verifyRunBytes(c.bytes, c.limits);
    EXPECT_EQ(r.verdict, c.verdict) << r.why;
    EXPECT_EQ(r.firstDifferentSecond, c.firstDifferentSecond) << r.why;
    EXPECT_EQ(r.why.empty(), c.verdict == V::Reproduces) << r.why;
    EXPECT_EQ(r.why.find('\n'), std::string::npos);
    if (c.verdict == V::Refused) {
      EXPECT_EQ(r.refusal, RunRefusal::Cut);
    }
    if (c.verdict == V::Reproduces || c.verdict == V::Differs) {
      EXPECT_EQ(r.frames, run.frames);
      EXPECT_EQ(r.score, run.score) << "the replay's own figures";
      EXPECT_EQ(r.stars, run.stars);
      EXPECT_FALSE(r.gameOver);
    }
  }
}

}  // namespace
