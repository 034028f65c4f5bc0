// Panels, pause and exit: which operations click, show or hide their panel and set the time scale,
// on the engine's fixed step, with the battle's catalogue so clicks are counted on its sources.
#include <gtest/gtest.h>

#include "eng/engine.h"
#include "eng/input.h"
#include "eng/time.h"
#include "game/audio/GameSound.h"
#include "game/audio/SoundSetup.h"
#include "game/battle/plane_fixture.h"
#include "game/battle_world.h"
#include "game/scenes/AppearPanelPro.h"
#include "game/scenes/BackButton.h"
#include "game/scenes/ClosePanel.h"
#include "game/scenes/DesactivarPanel.h"
#include "game/scenes/DetectPanelClosure.h"
#include "game/scenes/ExitApp.h"
#include "game/scenes/PauseButton.h"
#include "game/scenes/PauseGame.h"
#include "game/scenes/QuitFunction.h"
#include "game/scenes/ResumeFunction.h"

namespace {

using battle_test::World;

// The battle catalogue's sources for BUTTON_CLICK and POWER_PICKED_SOUND.
constexpr int kClickSource = 7;
constexpr int kPowerSource = 6;

struct Panels : World {
  eng::GameObject* panel = nullptr;
  eng::GameObject* controls = nullptr;

  Panels() {
    load([this](eng::Scene& s) {
      addMainCamera(s);
      s.createObject("sounds").addComponent<GameSound>()->sceneNumber = 1;
      panel = &s.createObject("panel");
      panel->setActive(false);
      controls = &s.createObject("controls");
    });
    engine.frame(0.02);
    stopAll();
    eng::Input::reset();
  }
  ~Panels() override { eng::Input::reset(); }

  // One frame in which the back key goes down, and one in which it comes up again.
  void pressBack() {
    eng::Input::setKey(eng::Key::Back, true);
    engine.frame(0.02);
    eng::Input::setKey(eng::Key::Back, false);
  }

  // Whether the operation clicked; the click source is silenced again for the next one.
  template <class Fn>
  bool clicks(Fn&& operation) {
    operation();
    bool clicked = sources[kClickSource]->isPlaying();
    stopAll();
    return clicked;
  }
};

TEST_F(Panels, OpeningAndClosingClickOnlyWhenTheyChangeThePanel) {
  auto* appear = controls->addComponent<AppearPanelPro>();
  auto* close = controls->addComponent<ClosePanel>();
  appear->panel = panel;
  close->panel = panel;

  struct Step {
    const char* what;
    bool appear;  // which of the two is tapped
    bool clicked, shownAfter;
  };
  for (Step s : {Step{"close while hidden", false, false, false}, Step{"open", true, true, true},
                 Step{"open again", true, false, true}, Step{"close", false, true, false},
                 Step{"close again", false, false, false}}) {
    bool clicked =
        clicks([&] { s.appear ? appear->determinarEstado() : close->determinarEstado(); });
    EXPECT_EQ(clicked, s.clicked) << s.what;
    EXPECT_EQ(panel->activeSelf(), s.shownAfter) << s.what;
    EXPECT_EQ(playing(), std::vector<int>{}) << s.what;
  }
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);

  // Through the scene's own buttons, by name, and silently with sound effects off.
  SoundSetup::playSounds = false;
  EXPECT_FALSE(clicks([&] { EXPECT_TRUE(appear->callMethod("determinarEstado")); }));
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(clicks([&] { EXPECT_TRUE(close->callMethod("determinarEstado")); }));
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(logs.lines().empty());
}

TEST_F(Panels, ClosingWithoutAPanelIsAnErrorLineAndNothingElse) {
  auto* close = controls->addComponent<ClosePanel>();
  EXPECT_FALSE(clicks([&] { close->determinarEstado(); }));
  ASSERT_EQ(logs.lines().size(), 1u);
  EXPECT_EQ(logs.lines()[0].level, eng::LogLevel::Error);
  EXPECT_NE(logs.lines()[0].text.find("never set"), std::string::npos) << logs.lines()[0].text;
}

TEST_F(Panels, PausingResumingAndHidingDoWhatTheirButtonsSay) {
  struct Row {
    const char* method;
    float scaleBefore;
    bool panelBefore;
    bool clicked, panelAfter;
    float scaleAfter;
  };
  auto* pause = controls->addComponent<PauseButton>();
  auto* resume = controls->addComponent<ResumeFunction>();
  pause->panel = resume->panel = panel;
  controls->addComponent<PauseGame>();
  controls->addComponent<DesactivarPanel>()->panelNivel = panel;

  // The same, silently, with sound effects off.
  for (bool sounds : {true, false}) {
    SoundSetup::playSounds = sounds;
    for (Row r :
         {Row{"pausarJuego", 1, false, true, true, 0},
          Row{"pausarJuego", 0, true, true, true, 0},  // pressed twice
          Row{"resumeGame", 0, true, true, false, 1}, Row{"resumeGame", 1, false, true, false, 1},
          Row{"pauseGame", 1, false, false, false, 0}, Row{"pauseGame", 1, true, false, true, 0},
          Row{"desactivarPanel", 0, true, false, false, 0},
          Row{"desactivarPanel", 1, false, false, false, 1}}) {
      SCOPED_TRACE(std::string(r.method) + " from time scale " + std::to_string(r.scaleBefore) +
                   (sounds ? "" : ", sounds off"));
      eng::Time::setTimeScale(r.scaleBefore);
      panel->setActive(r.panelBefore);
      // As a button or an animation calls it: by name, on every behaviour of the object.
      EXPECT_EQ(clicks([&] { EXPECT_TRUE(controls->sendMessage(r.method)); }), r.clicked && sounds);
      EXPECT_EQ(panel->activeSelf(), r.panelAfter);
      EXPECT_FLOAT_EQ(eng::Time::timeScale(), r.scaleAfter);
    }
  }
  EXPECT_TRUE(logs.lines().empty());
  EXPECT_FALSE(engine.quitRequested());
}

TEST_F(Panels, TheBackKeyOpensTheExitPanelOncePerPress) {
  controls->addComponent<BackButton>()->panelSalida = panel;
  engine.run(3, 0.02);
  EXPECT_FALSE(panel->activeSelf());

  pressBack();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  EXPECT_TRUE(sources[kClickSource]->isPlaying());
  eng::Input::setKey(eng::Key::Back, true);  // held over several frames: still one press
  engine.frame(0.02);
  stopAll();
  engine.run(5, 0.02);
  eng::Input::setKey(eng::Key::Back, false);
  EXPECT_FALSE(sources[kClickSource]->isPlaying());

  // Every further press clicks again and changes nothing else.
  for (int i = 0; i < 3; ++i) {
    stopAll();
    pressBack();
    EXPECT_TRUE(sources[kClickSource]->isPlaying()) << i;
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  }
  EXPECT_TRUE(logs.lines().empty());
}

TEST_F(Panels, QuittingAPausedBattleStartsTheMenuWithTimeRunning) {
  engine.registerScene(0, "menu", [](eng::Scene& s) { s.createObject("menu"); });
  controls->addComponent<QuitFunction>();
  eng::Time::setTimeScale(0);
  EXPECT_TRUE(clicks([&] { controls->sendMessage("quitGame"); }));
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
  engine.frame(0.02);
  EXPECT_EQ(engine.scene().index(), 0);
  // The menu's loading screen waits on game time, which runs.
  const double t = eng::Time::time();
  engine.runFor(3, 0.02);
  EXPECT_NEAR(eng::Time::time() - t, 3, 0.021);
  EXPECT_TRUE(logs.lines().empty());
}

TEST_F(Panels, ExitQuitsTheApplication) {
  controls->addComponent<ExitApp>();
  EXPECT_FALSE(clicks([&] { controls->sendMessage("salir"); }));
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_TRUE(logs.lines().empty());
}

// A pausing control without its panel is an error line, and never leaves game time stopped with
// nothing on the screen to start it again.
TEST_F(Panels, APausingControlWithoutItsPanelLogsAndLeavesTimeRunning) {
  controls->addComponent<PauseButton>();
  controls->addComponent<BackButton>();
  controls->sendMessage("pausarJuego");
  pressBack();
  engine.frame(0.02);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
  ASSERT_EQ(logs.lines().size(), 2u);
  for (const auto& line : logs.lines()) {
    EXPECT_EQ(line.level, eng::LogLevel::Error);
    EXPECT_NE(line.text.find("never set"), std::string::npos) << line.text;
  }
}

using Revival = battle_test::PlaneWorld;

TEST_F(Revival, ClosingTheRevivalPanelHealsThePlaneAndResumes) {
  loadPlane();
  auto& closer = eng::activeScene().createObject("panelRevive");
  closer.addComponent<DetectPanelClosure>();
  player->playerHealth = 1;
  eng::Time::setTimeScale(0);
  EXPECT_TRUE(closer.sendMessage("PanelClosure"));
  EXPECT_EQ(player->playerHealth, 3);
  EXPECT_EQ(playing(), std::vector<int>{kPowerSource});
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);

  // Without a plane nothing happens at all, not even to the time scale.
  stopAll();
  plane->setActive(false);
  eng::Time::setTimeScale(0);
  closer.sendMessage("PanelClosure");
  EXPECT_EQ(player->playerHealth, 3);
  EXPECT_EQ(playing(), std::vector<int>{});
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  EXPECT_TRUE(logs.lines().empty());
}

}  // namespace
