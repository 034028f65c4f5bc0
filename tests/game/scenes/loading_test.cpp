// The loading panel on the engine's fixed frames: the 3 s wait, the bar and the percentage that
// follow the battle's preparation jobs, the guide's animation held from 70 %, and the failures
// that must not stop the load. Also the buttons that load a scene at once or pick a background.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eng/animation.h"
#include "eng/audio.h"
#include "eng/engine.h"
#include "eng/time.h"
#include "eng/ui.h"
#include "game/battle_world.h"
#include "game/scenes/BackgroundButton.h"
#include "game/scenes/LoadScene.h"
#include "game/scenes/PlayScript.h"
#include "game/scenes/SceneBackground.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kJobs = 20;  // 5 % of the bar each

// Calls back at each frame's drawing, to see what the player sees.
struct DrawnFrames : eng::System {
  explicit DrawnFrames(std::function<void()> f) : seen(std::move(f)) {}
  void onRender(eng::Engine&) override { seen(); }
  std::function<void()> seen;
};

struct Loading : ::testing::Test {
  eng::Engine engine{eng::EngineConfig{1, 0}};  // one preparation job per frame
  eng::LogCapture logs;
  PlayScript* play = nullptr;
  eng::GameObject* panel = nullptr;
  eng::ui::ProgressBar* bar = nullptr;
  eng::ui::Text* label = nullptr;
  eng::Animator* guide = nullptr;
  eng::AudioSource* jingle = nullptr;
  int prepared = 0;
  int asked = 0;
  int jobCount = kJobs;  // the battle's preparation jobs

  // A menu with Play and its loading panel; `withGuide` and `withJingle` leave parts out.
  void openMenu(bool withGuide = true, bool withJingle = true) {
    eng::setLogToStderr(false);
    engine.registerScene(0, "menu", [=, this](eng::Scene& s) {
      auto& button = s.createObject("btnPlay");
      if (withJingle) {
        jingle = button.addComponent<eng::AudioSource>();
        jingle->clip = battle_test::clip("jingle");
        jingle->playOnAwake = false;
      }
      play = button.addComponent<PlayScript>();
      panel = &s.createObject("panelProgress");
      panel->setActive(false);
      auto& slider = panel->createChild("sliderBar");
      bar = slider.addComponent<eng::ui::ProgressBar>();
      slider.setActive(false);
      label = panel->createChild("txtLoading").addComponent<eng::ui::Text>("");
      if (withGuide) {
        guide = panel->createChild("imgGuide").addComponent<eng::Animator>();
        guide->addState("bob", std::make_shared<eng::AnimationClip>("bob", 1.0f, true));
      }
      play->panelProgress = panel;
      play->sliderBar = bar;
      play->loadingText = label;
    });
    engine.registerScene(
        1, "battle", [](eng::Scene& s) { s.createObject("battle"); },
        [this] {
          ++asked;
          std::vector<eng::PreparationJob> jobs;
          for (int i = prepared; i < jobCount; ++i)
            jobs.push_back(
                {"piece", [this] { return std::function<void()>([this] { ++prepared; }); }});
          return jobs;
        });
    engine.loadSceneNow(0);
    engine.frame(kFrame);
  }

  bool inBattle() { return engine.scene().index() == 1; }
};

TEST_F(Loading, TheBarAndThePercentageFollowThePreparationAfterThreeSeconds) {
  openMenu();
  const double tapped = eng::Time::time();
  play->goToMainGame();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(bar->gameObject().activeSelf());
  EXPECT_TRUE(jingle->isPlaying());
  EXPECT_EQ(label->text(), "Loading...");

  // Nothing but "Loading..." until 3 s of game time have passed.
  while (label->text() == "Loading...") {
    ASSERT_LT(eng::Time::time() - tapped, 3.1) << "the load never began";
    EXPECT_EQ(asked, 0);
    engine.frame(kFrame);
  }
  EXPECT_GE(eng::Time::time() - tapped, 3.0 - 1e-4);
  EXPECT_EQ(label->text(), "0%") << "the frame the load begins";

  // What each drawn frame shows, up to the last one drawn before the battle takes over.
  struct Shown {
    std::string text;
    float bar;
    bool guideMoves;
  };
  std::vector<Shown> drawn;
  eng::Ref<eng::ui::Text> text = label;
  engine.addSystem(std::make_shared<DrawnFrames>([&] {
    if (text) drawn.push_back({text->text(), bar->value(), guide->enabled()});
  }));
  for (int frame = 0; frame < 100 && !inBattle(); ++frame) engine.frame(kFrame);
  ASSERT_TRUE(inBattle());
  // The first value is drawn in the frame the load begins, then one job a frame; 100 % is drawn
  // once, and the battle takes over at the end of that frame.
  ASSERT_EQ(drawn.size(), size_t(kJobs));
  for (int k = 1; k <= kJobs; ++k) {
    SCOPED_TRACE("after " + std::to_string(k) + " jobs");
    const Shown& f = drawn[size_t(k - 1)];
    EXPECT_EQ(f.text, std::to_string(k * 5) + "%");
    EXPECT_FLOAT_EQ(f.bar, float(k) / kJobs);
    EXPECT_EQ(f.guideMoves, k < 14) << "held from 70 % on";
  }
  EXPECT_EQ(prepared, kJobs);
  EXPECT_EQ(asked, 1);
  // Once per frame from 70 % to 100 %.
  EXPECT_EQ(logs.count("Animator detenido", eng::LogLevel::Info), 7);
}

// Whole percents with the fraction dropped: two jobs of three done is 66 %, not 67 %.
TEST_F(Loading, ThePercentageDropsItsFraction) {
  jobCount = 3;
  openMenu();
  play->goToMainGame();
  std::vector<std::string> shown;
  eng::Ref<eng::ui::Text> text = label;
  engine.addSystem(std::make_shared<DrawnFrames>([&] {
    if (text && (shown.empty() || shown.back() != text->text())) shown.push_back(text->text());
  }));
  for (int frame = 0; frame < 400 && !inBattle(); ++frame) engine.frame(kFrame);
  ASSERT_TRUE(inBattle());
  EXPECT_EQ(shown, (std::vector<std::string>{"Loading...", "0%", "33%", "66%", "100%"}));
}

TEST_F(Loading, TheWaitStandsStillWhileGameTimeDoes) {
  openMenu();
  play->goToMainGame();
  eng::Time::setTimeScale(0);
  engine.run(600, kFrame);
  EXPECT_EQ(label->text(), "Loading...");
  EXPECT_EQ(asked, 0);
  eng::Time::setTimeScale(1);
  engine.runFor(3.0, kFrame);
  engine.run(kJobs + 2, kFrame);
  EXPECT_TRUE(inBattle());
}

TEST_F(Loading, AMissingGuideOrJingleOnlyCostsLogLines) {
  openMenu(false, false);
  play->goToMainGame();
  EXPECT_TRUE(panel->activeSelf());
  engine.runFor(3.0, kFrame);
  engine.run(kJobs + 2, kFrame);
  EXPECT_TRUE(inBattle());
  EXPECT_EQ(logs.count("Objeto animator nulo", eng::LogLevel::Error), 7);
}

TEST_F(Loading, AMenuWithoutItsPanelLogsAndLoadsNothing) {
  openMenu();
  play->panelProgress = nullptr;
  EXPECT_TRUE(play->callMethod("goToMainGame"));
  ASSERT_EQ(logs.lines().size(), 1u);
  EXPECT_EQ(logs.lines()[0].level, eng::LogLevel::Error);
  engine.runFor(5.0, kFrame);
  EXPECT_FALSE(inBattle());
  EXPECT_EQ(asked, 0);
}

TEST_F(Loading, SceneButtonsLoadAtOnceAndRefuseUnknownScenes) {
  openMenu();
  auto* button = eng::activeScene().createObject("btnScene").addComponent<LoadScene>();
  button->indice = 7;
  button->cargarEscena();
  ASSERT_EQ(logs.lines().size(), 1u);
  EXPECT_EQ(logs.lines()[0].level, eng::LogLevel::Error);
  engine.frame(kFrame);
  EXPECT_FALSE(inBattle());

  button->indice = 1;
  EXPECT_TRUE(button->callMethod("cargarEscena"));
  engine.frame(kFrame);
  EXPECT_TRUE(inBattle());
  EXPECT_EQ(prepared, kJobs) << "an immediate load prepares everything first";
}

struct Backgrounds : battle_test::World {};

TEST_F(Backgrounds, AButtonClicksAndRecordsItsBackgroundForTheNextBattles) {
  load([this](eng::Scene& s) {
    addMainCamera(s, 3);
    s.createObject("sounds").addComponent<GameSound>()->sceneNumber = 0;
  });
  engine.frame(0.02);
  stopAll();
  SceneBackground::backgroundIndex = 0;
  auto* button = eng::activeScene().createObject("btnBackground4").addComponent<BackgroundButton>();
  button->SceneIndex = 3;
  EXPECT_TRUE(button->callMethod("SetScene"));
  EXPECT_EQ(SceneBackground::backgroundIndex, 3);
  EXPECT_EQ(playing(), std::vector<int>{1}) << "the menu's click";
  // A scene change keeps the choice.
  load([](eng::Scene& s) { s.createObject("battle"); });
  EXPECT_EQ(SceneBackground::backgroundIndex, 3);
  SceneBackground::backgroundIndex = 0;
}

}  // namespace
