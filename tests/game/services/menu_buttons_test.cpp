// The services as the game's scenes carry them: the menu's share-app and privacy buttons and its
// reminder set-up, and the score panel's share button, each pressed as a finger would.
#include <gtest/gtest.h>

#include "eng/animation.h"
#include "eng/engine.h"
#include "eng/log.h"
#include "eng/render.h"
#include "eng/services.h"
#include "eng/storage/preferences.h"
#include "eng/ui.h"
#include "game/content/GameResources.h"
#include "game/content/ScorePanel.h"
#include "game/content/Scenes.h"

namespace {

// Runs scenes made by the game's own builders against null providers, which record each request so
// that a test can read it back. A test loads a scene, runs a frame and presses widgets by name.
// The providers are held as shared pointers here so that they can be inspected after the engine
// has used them.
struct ScenesWithServices : ::testing::Test {
  eng::Engine engine;
  eng::LogCapture logs;
  std::shared_ptr<eng::NullShare> share = std::make_shared<eng::NullShare>();
  std::shared_ptr<eng::NullUrlOpener> opener = std::make_shared<eng::NullUrlOpener>();
  std::shared_ptr<eng::NullNotifications> notifications =
      std::make_shared<eng::NullNotifications>();

  ScenesWithServices() {
    eng::setLogToStderr(false);
    eng::Screen::setSize(540, 960);
    eng::Services::reset();
    eng::Services::setShare(share);
    eng::Services::setUrlOpener(opener);
    eng::Services::setNotifications(notifications);
    // Preferences are shared by the whole process. A mark left at 1 by an earlier set-up would
    // make the menu skip scheduling, and the pending count of 1 would fail.
    eng::storage::Preferences::shared().deleteKey("notscheduled");
    engine.addSystem(std::make_shared<eng::ui::UISystem>());
    engine.addSystem(std::make_shared<eng::AnimationSystem>());
    engine.registerScene(content::kMenuScene, "menu", content::buildMenuScene);
  }
  ~ScenesWithServices() override { eng::Services::reset(); }

  // Calls the button's click directly, with no pointer position involved. The frame afterwards is
  // needed because sharing is put off until a frame has been drawn. A missing widget ends only
  // this helper, and the calling test goes on.
  void tap(const char* name) {
    eng::GameObject* o = engine.scene().find(name);
    ASSERT_NE(o, nullptr) << name;
    o->getComponent<eng::ui::Button>()->click();
    engine.frame(0.02);
  }
};

TEST_F(ScenesWithServices, TheMenuSharesTheGameOpensThePrivacyPageAndSchedulesTheReminder) {
  engine.loadSceneNow(content::kMenuScene);
  engine.frame(0.02);
  EXPECT_EQ(notifications->pending().size(), 1u);

  tap("btnShareApp");
  ASSERT_EQ(share->requests().size(), 1u);
  EXPECT_EQ(share->requests()[0].filePath, "");
  EXPECT_EQ(share->requests()[0].subject, "These are my high scores");

  tap("btnPrivacy");
  EXPECT_EQ(opener->opened(), std::vector<std::string>{eng::Services::settings().privacyUrl});
  // The comparison above would also hold if the setting and the opened address were both empty.
  EXPECT_FALSE(opener->opened()[0].empty());
  EXPECT_EQ(logs.countContaining("Error"), 0);
}

TEST_F(ScenesWithServices, TheScorePanelSharesThePictureOfTheFinishedRun) {
  auto capture = std::make_shared<eng::NullScreenCapture>();
  // The picture has to match the 540 x 960 screen set in the constructor, since a capture of
  // another size is refused and nothing is shared.
  capture->picture = eng::PixelBuffer(540, 960, {10, 20, 30, 255});
  eng::Services::setScreenCapture(capture);
  engine.registerScene(9, "end of a run", [](eng::Scene& s) {
    auto& canvas = s.createObject("Canvas");
    canvas.addComponent<eng::ui::Canvas>();
    canvas.addComponent<eng::ui::RectTransform>()->stretch();
    content::buildScorePanel(canvas).setActive(true);
  });
  engine.loadSceneNow(9);
  engine.frame(0.02);
  tap("btnShareScore");
  ASSERT_EQ(share->requests().size(), 1u);
  EXPECT_NE(share->requests()[0].filePath.find("sharedImage.png"), std::string::npos);
}

}  // namespace
