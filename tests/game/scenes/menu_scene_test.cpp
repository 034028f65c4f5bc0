// The menu scene as built for the game, played by finger on the engine's fixed frames: choosing a
// background, Play and its loading panel into a real battle, the high scores, the star total and
// the music switch.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "eng/audio.h"
#include "eng/engine.h"
#include "eng/graphics.h"
#include "eng/input.h"
#include "eng/render.h"
#include "eng/time.h"
#include "eng/ui.h"
#include "game/audio/ButtonSounds.h"
#include "game/battle_world.h"
#include "game/content/GameResources.h"
#include "game/content/Panels.h"
#include "game/content/Scenes.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/save_fixture.h"
#include "game/scenes/ProgressGuideClass.h"
#include "game/scenes/SceneBackground.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct Menu : ::testing::Test {
  // Three preparation jobs are run per frame, which sets how finely the bar climbs in the tests
  // below.
  eng::Engine engine{eng::EngineConfig{3, 0}};
  eng::LogCapture logs;
  std::shared_ptr<eng::ui::UISystem> ui = std::make_shared<eng::ui::UISystem>();

  Menu() {
    eng::setLogToStderr(false);
    namespace fs = std::filesystem;
    fs::create_directories(save_test::dataFolder());
    // Files saved by an earlier test would otherwise show up as scores and stars in the menu
    // loaded at the end of this constructor.
    for (const auto& entry : fs::directory_iterator(save_test::dataFolder()))
      fs::remove_all(entry.path());
    battle_test::resetSharedState();
    // The chosen background is static and outlives a scene and an engine, so each test has to put
    // it back to the first one.
    SceneBackground::backgroundIndex = 0;
    eng::Time::setTimeScale(1);
    eng::Screen::setSize(540, 960);
    engine.addSystem(std::make_shared<eng::NullRenderSystem>());
    engine.addSystem(ui);
    content::registerScenes(engine);
    // The scenes must be registered and the UI system added before this. The frame that follows
    // lets the menu start, so each test begins with a running menu.
    engine.loadSceneNow(content::kMenuScene);
    engine.frame(kFrame);
  }

  // Throws when the object is missing, so the failure names it and callers can use the reference
  // without a null check.
  eng::GameObject& named(const char* name) {
    eng::GameObject* o = eng::find(name);
    if (!o) throw std::runtime_error(std::string("no object named ") + name);
    return *o;
  }
  static eng::Vec2 centre(eng::GameObject& o) {
    return o.getComponent<eng::ui::RectTransform>()->screenRect().center();
  }
  // What a finger on that point would press: the object whose behaviours get the press.
  eng::GameObject* under(eng::Vec2 at) { return ui->hitTest(engine.scene(), at); }
  // A finger down and up again on the point, a frame each.
  void tap(eng::Vec2 at) {
    // Press and release get a frame each, so the UI sees both. They must carry the same pointer
    // id, here 7, to count as one finger.
    eng::Input::pointerDown(7, at);
    engine.frame(kFrame);
    eng::Input::pointerUp(7, at);
    engine.frame(kFrame);
  }
  void tap(const char* name) { tap(centre(named(name))); }
  // Picks a source by its position among the camera's audio sources. Index 0 is the menu music.
  eng::AudioSource* menuSource(int i) {
    return named("Main Camera").getComponents<eng::AudioSource>()[size_t(i)];
  }
};

// Counts the object itself as within. A null object, which is what a point over nothing gives, is
// within no ancestor.
bool within(const eng::GameObject* o, const eng::GameObject& ancestor) {
  for (; o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

TEST_F(Menu, AFingerChoosesABackgroundAndPlaysIntoABattleBehindTheLoadingPanel) {
  EXPECT_TRUE(menuSource(0)->isPlaying()) << "the menu music";
  eng::Ref<eng::GameObject> play = &named("btnPlay");
  // Taken before the loading panel opens, so the same point can be probed again once something
  // lies over the button.
  const eng::Vec2 playAt = centre(*play);

  tap("btnBackground3");
  // Button names count from 1 and the index from 0, so btnBackground3 gives 2.
  EXPECT_EQ(SceneBackground::backgroundIndex, 2);
  for (int i = 1; i <= 5; ++i) {
    // All five buttons must have the mark as a child. The choice only decides which one is active.
    eng::GameObject* mark = named(("btnBackground" + std::to_string(i)).c_str()).child("chosen");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->activeSelf(), i == 3) << "background " << i;
  }

  EXPECT_TRUE(within(under(playAt), *play));
  tap(playAt);
  eng::GameObject& panel = named("panelProgress");
  EXPECT_EQ(named("txtLoading").getComponent<eng::ui::Text>()->text(), "Loading...");
  // The panel covers Play: a second tap lands on the panel.
  EXPECT_TRUE(within(under(playAt), panel));
  EXPECT_TRUE(within(under(centre(named("btnMusic"))), panel)) << "the switches are covered too";
  tap(playAt);

  // The guide shows one of its goals with its picture.
  const auto* guide = named("imgGuide").getComponent<ProgressGuideClass>();
  const std::string caption = named("txtGuide").getComponent<eng::ui::Text>()->text();
  EXPECT_NE(std::find(guide->guideText.begin(), guide->guideText.end(), caption),
            guide->guideText.end())
      << caption;
  EXPECT_NE(named("imgGuide").getComponent<eng::ui::Image>()->sprite(), nullptr);

  // The bar climbs with the battle's preparation through many steps, never back.
  eng::Ref<eng::ui::ProgressBar> bar = named("sliderBar").getComponent<eng::ui::ProgressBar>();
  // A set keeps each value once, so its size is the number of different positions the bar stood
  // at, however long it rested on one of them.
  std::set<float> values;
  float last = 0;
  int frames = 0;
  // Ends when the battle becomes the current scene. The cap of 2000 frames is about 33 seconds of
  // game time, so a load that gets stuck fails the assertion below rather than looping for ever.
  while (engine.scene().index() == content::kMenuScene && frames++ < 2000) {
    // The reference turns null once the menu's objects are gone. The bar is read before each
    // frame, so the value set during the frame that changes scene is missed.
    if (bar) {
      EXPECT_GE(bar->value(), last);
      last = bar->value();
      values.insert(last);
    }
    engine.frame(kFrame);
  }
  ASSERT_EQ(engine.scene().index(), content::kBattleScene);
  EXPECT_GT(values.size(), 30u) << "the bar moved in big jumps";
  // The last reading comes from before the final frame and may be up to three jobs short of full,
  // so this asks for more than 0.95 and not for 1.
  EXPECT_GT(last, 0.95f) << "the full bar is drawn in the frame the battle takes over";
  EXPECT_EQ(logs.countContaining("failed"), 0);

  // The battle is built from what the load prepared.
  engine.run(30, kFrame);
  EXPECT_EQ(engine.scene().index(), content::kBattleScene);
  EXPECT_NE(eng::findWithTag("Player"), nullptr);
  EXPECT_NE(content::sprite("bg3"), nullptr);
  // An empty job list means that the load left nothing still to be prepared.
  EXPECT_TRUE(content::battlePreparation().empty());
}

TEST_F(Menu, TheSavedScoresAndStarsAreOnTheMenuAndTheMusicSwitches) {
  SaveSystem::SavePlayer(35, std::vector<int32_t>{120, 80, 0}, 3);
  // The constructor opened the menu before this save existed, so the menu is loaded again to show
  // it.
  engine.loadSceneNow(content::kMenuScene);
  engine.frame(kFrame);
  EXPECT_EQ(named("txtStarTotal").getComponent<eng::ui::Text>()->text(), "35");

  // The table must be absent before the tap, or finding its texts afterwards would not show that
  // the button opened it.
  EXPECT_EQ(eng::find("panelScores"), nullptr);
  tap("btnScores");
  std::vector<std::string> table;
  for (const char* name : {"txtPrimer", "txtSegundo", "txtTercer", "txtStars"})
    table.push_back(named(name).getComponent<eng::ui::Text>()->text());
  EXPECT_EQ(table, (std::vector<std::string>{"120", "80", "0", "35"}));
  // The panel covers Play too.
  EXPECT_NE(under(centre(named("btnPlay"))), &named("btnPlay"));
  tap("btnCloseScores");
  EXPECT_EQ(eng::find("panelScores"), nullptr);

  // The same image is checked after both taps, so the button has to change its colour in place, in
  // step with the music.
  auto* music = named("btnMusic").getComponent<eng::ui::Image>();
  tap("btnMusic");
  EXPECT_FALSE(menuSource(0)->isPlaying());
  EXPECT_EQ(music->color(), ButtonSounds::kOff);
  tap("btnMusic");
  EXPECT_TRUE(menuSource(0)->isPlaying());
  EXPECT_EQ(music->color(), ButtonSounds::kOn);
}

}  // namespace

namespace {

TEST_F(Menu, TheBackKeyDuringTheLoadHoldsTheWaitAndTheBattleComesUpPaused) {
  // The key is released again within the helper, so the second call in this test counts as a fresh
  // press and not as one long hold.
  auto back = [this] {
    eng::Input::setKey(eng::Key::Back, true);
    engine.frame(kFrame);
    eng::Input::setKey(eng::Key::Back, false);
    engine.frame(kFrame);
  };
  tap("btnPlay");
  back();
  EXPECT_NE(eng::find(content::kExitPanel), nullptr);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  // Ten seconds of frames, over three times the length of the loading wait. With the time scale at
  // 0 game time stands still, so the text must not move on.
  engine.run(600, kFrame);
  EXPECT_EQ(named("txtLoading").getComponent<eng::ui::Text>()->text(), "Loading...");
  tap("btnResumeExit");
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);

  // Once the battle is being prepared, the load goes on behind the exit panel.
  eng::Ref<eng::ui::Text> loading = named("txtLoading").getComponent<eng::ui::Text>();
  // Runs until the text changes, which marks the end of the wait and the start of the preparation.
  // 400 frames are about 6.7 seconds, enough for the 3 second wait. The reference is tested first
  // because the label goes away with the menu.
  for (int i = 0; i < 400 && loading && loading->text() == "Loading..."; ++i) engine.frame(kFrame);
  back();
  // Game time is stopped again here, yet the scene must still change, because the preparation
  // advances by frames and not by game time.
  engine.run(300, kFrame);
  ASSERT_EQ(engine.scene().index(), content::kBattleScene);
  // The zero time scale is carried over into the new scene, so the battle must bring its own panel
  // with a button that starts time again.
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  EXPECT_NE(eng::find(content::kPausePanel), nullptr) << "a frozen battle with nothing to tap";
  tap("btnResume");
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
  EXPECT_EQ(eng::find(content::kPausePanel), nullptr);
}

TEST_F(Menu, TheExitButtonAsksFirstThenQuits) {
  tap("btnLeave");
  ASSERT_NE(eng::find(content::kExitPanel), nullptr);
  // Opening the panel must not request the quit by itself. The request is a flag the engine keeps,
  // so the test can read it and carry on.
  EXPECT_FALSE(engine.quitRequested());
  tap("btnExit");
  EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
