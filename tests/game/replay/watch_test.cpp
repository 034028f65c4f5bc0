// Runs kept and watched: a battle the pilot plays is recorded to its end, watching it again
// reproduces its figures and touches no progress (save, kept runs, trophy), the player's menu
// choices come back afterwards, and the best run kept gives way only to a better one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "eng/animation.h"
#include "eng/engine.h"
#include "eng/input.h"
#include "eng/log.h"
#include "eng/physics.h"
#include "eng/storage/files.h"
#include "eng/time.h"
#include "eng/ui.h"
#include "game/battle_world.h"
#include "game/pilot/Autopilot.h"
#include "game/content/GameResources.h"
#include "game/content/Scenes.h"
#include "game/progress/SetNewScore.h"
#include "game/battle/PlayerScript.h"
#include "eng/services.h"
#include "game/replay/DailySeed.h"
#include "game/replay/RunDirector.h"
#include "game/replay/RunStore.h"
#include "game/scenes/SceneBackground.h"
#include "support/private_folders.h"

namespace {

test_support::PrivateFolders folders;

std::string bytesOf(const std::string& path) {
  eng::storage::ReadOutcome r = eng::storage::readFile(path);
  return r.ok() ? r.bytes : std::string("<none>");
}

struct Watching : ::testing::Test {
  eng::Engine engine;
  std::shared_ptr<RunDirector> director;

  Watching() {
    eng::setLogToStderr(false);
    eng::Screen::setSize(540, 960);
    eng::installPhysics(engine);
    engine.addSystem(std::make_shared<eng::ui::UISystem>());
    engine.addSystem(std::make_shared<eng::AnimationSystem>());
    director = std::make_shared<RunDirector>(engine);
    engine.addSystem(director);
    battle_test::resetSharedState();
    eng::Input::reset();
    eng::Time::setTimeScale(1);
    content::loadResources();
    // The pilot plays the live battles; registerScenes keeps it out of a watched one.
    content::registerScenes(engine, [](eng::Scene& s) {
      if (s.index() == content::kBattleScene)
        s.createObject("Autopilot").addComponent<content::Autopilot>();
    });
  }
  ~Watching() override {
    eng::Input::reset();
    eng::Time::setTimeScale(1);
    SceneBackground::backgroundIndex = 0;
    battle_test::resetSharedState();
  }

  // Frames as the app runs them in a battle, until `done` or a long battle's worth.
  template <class Done>
  void play(Done done) {
    for (int i = 0; i < 400'000 && !done(); ++i) {
      director->beginFrame(engine);
      engine.frame(1.0 / 60.0);
    }
    ASSERT_TRUE(done()) << "the battle did not end";
  }
};

TEST_F(Watching, AWatchedRunEndsAsPlayedAndKeepsNothing) {
  SpriteChangerPlane::planeIndice = 3;
  SpriteChanger::proyIndice = 2;
  SceneBackground::backgroundIndex = 4;
  engine.loadSceneNow(content::kBattleScene);
  play([&] { return director->outcome().ended; });
  const RunDirector::Outcome played = director->outcome();
  const std::vector<uint32_t> playedHashes = director->secondHashes();
  ASSERT_TRUE(director->lastRecorded());
  const RunRecord run = *director->lastRecorded();
  EXPECT_EQ(run.score, played.score);
  EXPECT_EQ(run.plane, 3);
  EXPECT_EQ(run.projectile, 2);
  EXPECT_EQ(run.background, 4);

  const std::string save = RunStore::pathOf("thescores.fun");
  const std::string last = RunStore::pathOf(RunStore::kLastRun);
  const std::string best = RunStore::pathOf(RunStore::kBestRun);
  const std::string saveBefore = bytesOf(save), lastBefore = bytesOf(last),
                    bestBefore = bytesOf(best);
  ASSERT_NE(saveBefore, "<none>");
  ASSERT_EQ(lastBefore, encodeRun(run));

  // The player has picked other things meanwhile.
  SpriteChangerPlane::planeIndice = 7;
  SpriteChanger::proyIndice = 0;
  SceneBackground::backgroundIndex = 1;
  eng::LogCapture logs;
  // The score panel's Watch, as a tap would press it.
  eng::GameObject* watchButton = engine.scene().find("btnWatch");
  ASSERT_TRUE(watchButton && watchButton->activeInHierarchy());
  watchButton->getComponent<eng::ui::Button>()->click();
  play([&] { return director->playbackEnded(); });
  EXPECT_TRUE(RunDirector::watching());
  EXPECT_TRUE(logs.has("Game over screen")) << "the watched battle ran to its end";
  EXPECT_EQ(SpriteChangerPlane::planeIndice, 3) << "the run flies its own plane";

  const RunDirector::Outcome watched = director->outcome();
  EXPECT_TRUE(watched.reproduced) << watched.mismatch;
  EXPECT_EQ(watched.score, played.score);
  EXPECT_EQ(watched.stars, played.stars);
  EXPECT_EQ(watched.level, played.level);
  EXPECT_EQ(watched.hash, played.hash);
  EXPECT_EQ(director->secondHashes(), playedHashes);

  EXPECT_EQ(bytesOf(save), saveBefore) << "watching saved the run's stars or score";
  EXPECT_EQ(bytesOf(last), lastBefore);
  EXPECT_EQ(bytesOf(best), bestBefore);
  EXPECT_FALSE(logs.has("File saved successfully"));
  auto* merge = engine.scene().findObjectOfType<SetNewScore>();
  ASSERT_TRUE(merge);
  EXPECT_FALSE(merge->trophy_image->enabled()) << "a watched run earns no trophy";
  EXPECT_EQ(merge->runScore(), played.score) << "the panel shows the run's figures";

  // Out of the watch: the menu, with the player's own choices back and time running.
  director->stopWatching();
  engine.frame(1.0 / 60.0);
  EXPECT_EQ(engine.scene().index(), content::kMenuScene);
  EXPECT_FALSE(RunDirector::watching());
  EXPECT_EQ(SpriteChangerPlane::planeIndice, 7);
  EXPECT_EQ(SpriteChanger::proyIndice, 0);
  EXPECT_EQ(SceneBackground::backgroundIndex, 1);
  EXPECT_EQ(eng::Time::timeScale(), 1);

  // The high-score panel's Watch best plays the best run kept, this one.
  eng::GameObject* open = engine.scene().find("btnScores");
  ASSERT_TRUE(open);
  open->getComponent<eng::ui::Button>()->click();
  eng::GameObject* watchBest = engine.scene().find("btnWatchBest");
  ASSERT_TRUE(watchBest) << "a best run is kept, so the panel offers it";
  watchBest->getComponent<eng::ui::Button>()->click();
  play([&] { return director->playbackEnded(); });
  EXPECT_EQ(director->outcome().score, played.score);
  EXPECT_TRUE(director->outcome().reproduced) << director->outcome().mismatch;
  EXPECT_EQ(bytesOf(save), saveBefore);
}

TEST(RunStoreTest, TheBestRunGivesWayOnlyToABetterOneAndNothingIsThrownAway) {
  const std::string best = RunStore::pathOf(RunStore::kBestRun);
  const std::string last = RunStore::pathOf(RunStore::kLastRun);
  // Each run made here differs from the others, so a file rewritten shows.
  uint64_t made = 0;
  auto runScoring = [&made](int32_t score) {
    RunRecord r;
    r.seed = ++made;
    r.contentId = RunStore::contentId();
    r.score = score;
    r.frames = 60;
    return r;
  };
  RunRecord padded = runScoring(100);
  padded.events.push_back({3, RunEvent::Flags, 16 | 8});  // steered with a gamepad
  RunRecord foreign = runScoring(500);
  foreign.contentId ^= 1;
  struct Case {
    const char* what;
    std::string keptBest;  // the best file before
    int32_t score;         // the new run's
    bool becomesBest;
    bool keptAside;  // the old best is copied beside it first
  };
  const Case cases[] = {
      {"no best kept yet", "", 10, true, false},
      {"a higher score", encodeRun(runScoring(100)), 120, true, false},
      {"the same score", encodeRun(runScoring(100)), 100, false, false},
      {"a lower score", encodeRun(runScoring(100)), 80, false, false},
      {"a best steered with a gamepad, and a run scoring 0", encodeRun(padded), 0, false, false},
      {"a damaged best", "VRUN\x01garbage", 1, true, true},
      {"a best of another build's battle", encodeRun(foreign), 1, true, true},
  };
  const std::string folder = RunStore::pathOf("");
  std::filesystem::create_directories(folder);
  auto copiesAside = [&] {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().filename().string().rfind("bestrun.vrun.damaged-", 0) == 0)
        out.push_back(e.path().string());
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(best.c_str());
    for (const std::string& copy : copiesAside()) std::remove(copy.c_str());
    if (!c.keptBest.empty()) {
      ASSERT_TRUE(eng::storage::writeFileAtomic(best, c.keptBest).ok());
      ::chmod(best.c_str(), 0640);
    }
    const RunRecord run = runScoring(c.score);
    EXPECT_TRUE(RunStore::keep(run));
    EXPECT_EQ(bytesOf(last), encodeRun(run)) << "the last run is always the one just played";
    EXPECT_EQ(bytesOf(best) == encodeRun(run), c.becomesBest);
    const std::vector<std::string> aside = copiesAside();
    ASSERT_EQ(aside.size(), c.keptAside ? 1u : 0u);
    if (c.keptAside) {
      EXPECT_EQ(bytesOf(aside[0]), c.keptBest) << "byte for byte";
      struct stat info {};
      ASSERT_EQ(::stat(aside[0].c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0640u) << "with the original's permissions";
    }
  }
}

// The day's challenge: a battle started from DAILY (or every battle, with --daily) begins from the
// UTC day's seed, whatever the engine drew before; the next battle from Play is a drawn one again.
TEST_F(Watching, TheDailyBattleStartsFromTheDaysSeed) {
  eng::WallClock::set([] { return int64_t(1799064000); });  // 2027-01-04 12:00 UTC
  const uint64_t day = *dailySeed("2027-01-04");
  // The run ends at the plane's first hit once it has started: only its start matters here.
  auto endBattle = [&] {
    play([&] {
      eng::GameObject* plane = engine.scene().findWithTag("Player");
      auto* player = plane ? plane->getComponent<PlayerScript>() : nullptr;
      if (player && player->started() && !director->outcome().ended && player->playerHealth > 0) {
        player->playerHealth = 0;
        player->ReceiveDamage();
      }
      return director->outcome().ended;
    });
    return director->lastRecorded()->seed;
  };
  auto battleSeed = [&] {
    engine.loadSceneNow(content::kBattleScene);
    return endBattle();
  };
  director->playDailyNext();
  EXPECT_EQ(battleSeed(), day);
  // "Play again" on its score panel: the day's battle again.
  eng::GameObject* again = engine.scene().find("btnPlayAgain");
  ASSERT_TRUE(again);
  again->getComponent<eng::ui::Button>()->click();
  for (int i = 0; i < 600 && director->outcome().ended; ++i) engine.frame(1.0 / 60.0);
  EXPECT_EQ(endBattle(), day);
  EXPECT_NE(battleSeed(), day) << "a battle from Play is not the day's";
  director->dailyAlways = true;
  EXPECT_EQ(battleSeed(), day);
  EXPECT_EQ(battleSeed(), day);
  // The next day has its own battle.
  eng::WallClock::set([] { return int64_t(1799064000 + 86400); });
  EXPECT_EQ(battleSeed(), *dailySeed("2027-01-05"));
  eng::WallClock::set({});
}

}  // namespace
