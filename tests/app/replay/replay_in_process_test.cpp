// A program that links the game as a library (a board server) replays the runs it is sent in its
// own process, one after another: each replay must end as the run was played, whatever the ones
// before it left behind in the game's state.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/FrameTimes.h"
#include "common/GameApp.h"
#include "common/RunVerifier.h"
#include "eng/engine.h"
#include "eng/log.h"
#include "game/pilot/Autopilot.h"
#include "game/replay/RunDirector.h"
#include "support/private_folders.h"

namespace {

test_support::PrivateFolders folders;

struct Played {
  RunRecord run;
  RunDirector::Outcome outcome;
  std::vector<uint32_t> hashes;
};

// The pilot plays a battle to its end from the given seed, as --headless --autoplay does.
Played play(uint64_t seed) {
  app::GameAppOptions o;
  o.headless = true;
  o.seed = seed;
  o.startScene = 1;
  o.afterSceneBuilt = [](eng::Scene& s) {
    s.createObject("Autopilot").addComponent<content::Autopilot>();
  };
  app::GameApp game(o);
  app::FrameTimes times;
  while (!game.runs().lastRecorded() && times.frames < 20 * 60 * 60) times.step(game);
  EXPECT_TRUE(game.runs().lastRecorded()) << "seed " << seed << " reached no game over";
  return {game.runs().lastRecorded().value_or(RunRecord{}), game.runs().outcome(),
          game.runs().secondHashes()};
}

TEST(ReplayInProcess, RunsReplayInProcessOneAfterAnother) {
  eng::setLogToStderr(false);
  const Played a = play(3), b = play(11);
  ASSERT_NE(a.outcome.score, b.outcome.score) << "two seeds that end alike show nothing";
  // A, B, then A again: the second replay of A starts from what B's left behind.
  for (const Played* p : {&a, &b, &a}) {
    const VerifyReport r = verifyRun(p->run);
    EXPECT_EQ(r.verdict, VerifyReport::Verdict::Reproduces) << r.why;
    EXPECT_EQ(r.score, p->outcome.score);
    EXPECT_EQ(r.stars, p->outcome.stars);
    EXPECT_EQ(r.level, p->outcome.level);
    EXPECT_EQ(r.secondHashes, p->hashes);
  }
}

}  // namespace
