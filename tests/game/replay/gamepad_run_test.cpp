// A battle steered with a gamepad (a virtual one inside SDL, as the platform sees a real pad): the
// run the game keeps reads back whole and, watched, flies the same battle to the same end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "eng/engine.h"
#include "eng/input.h"
#include "eng/log.h"
#include "eng/physics.h"
#include "eng/platform.h"
#include "eng/time.h"
#include "eng/ui.h"
#include "game/battle_world.h"
#include "game/content/GameResources.h"
#include "game/content/Scenes.h"
#include "game/replay/RunDirector.h"
#include "game/replay/RunStore.h"
#include "support/private_folders.h"
#include "virtual_pad.h"

namespace {

test_support::PrivateFolders folders;

TEST(GamepadRun, ARunSteeredWithAPadReadsBackAndReplays) {
  eng::setLogToStderr(false);
  eng::Engine engine;
  eng::PlatformConfig config;
  config.mode = eng::PlatformMode::Offscreen;
  auto platform = eng::Platform::create(config);
  eng::installPhysics(engine);
  platform->install(engine);
  engine.addSystem(std::make_shared<eng::ui::UISystem>());
  auto director = std::make_shared<RunDirector>(engine);
  engine.addSystem(director);
  battle_test::resetSharedState();
  eng::Input::reset();
  eng::Time::setTimeScale(1);
  content::loadResources();
  content::registerScenes(engine);
  engine.setDrawing(false);  // nobody looks; the battle is the same drawn or not

  auto pad = std::make_unique<VirtualPad>();
  ASSERT_TRUE(pad->plugged()) << SDL_GetError();
  engine.loadSceneNow(content::kBattleScene);
  // Two seconds to one side, two to the other, until the plane takes its last hit.
  for (int i = 0; i < 400'000 && !director->outcome().ended; ++i) {
    pad->stick((i / 120) % 2 ? 0.9f : -0.7f, 0);
    director->beginFrame(engine);
    engine.frame(1.0 / 60.0);
  }
  pad.reset();
  ASSERT_TRUE(director->outcome().ended) << "the battle did not end";
  ASSERT_TRUE(director->lastRecorded());
  const RunRecord played = *director->lastRecorded();
  const std::vector<uint32_t> playedHashes = director->secondHashes();
  ASSERT_TRUE(std::any_of(played.events.begin(), played.events.end(), [](const RunEvent& e) {
    return e.kind == RunEvent::Flags && (e.value & 16);
  })) << "the pad steered";

  const RunReadResult kept = RunStore::read(RunStore::pathOf(RunStore::kLastRun));
  ASSERT_TRUE(kept.run) << kept.why;
  EXPECT_EQ(*kept.run, played);
  const RunReadResult best = RunStore::read(RunStore::pathOf(RunStore::kBestRun));
  ASSERT_TRUE(best.run) << "the high-score panel offers it: " << best.why;

  director->watch(*kept.run, true);
  for (int i = 0; i < 400'000 && !director->playbackEnded(); ++i) {
    director->beginFrame(engine);
    engine.frame(1.0 / 60.0);
  }
  ASSERT_TRUE(director->playbackEnded());
  EXPECT_TRUE(director->outcome().reproduced) << director->outcome().mismatch;
  EXPECT_EQ(director->outcome().score, played.score);
  EXPECT_EQ(director->secondHashes(), playedHashes);
  director->stopWatching();
  engine.frame(1.0 / 60.0);
  eng::Input::reset();
}

}  // namespace
