// The scenes as the game builds them: the battle's pause button and panel, the exit panel that the
// back key opens over anything in the battle and the menu, the pause for a player who leaves, and
// the background's picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eng/animation.h"
#include "eng/engine.h"
#include "eng/input.h"
#include "eng/log.h"
#include "eng/physics.h"
#include "eng/render.h"
#include "eng/resources.h"
#include "eng/time.h"
#include "eng/ui.h"
#include "game/battle_world.h"
#include "game/content/GameResources.h"
#include "game/content/Panels.h"
#include "game/content/Scenes.h"
#include "game/content/game_scenes.h"
#include "game/scenes/SceneBackground.h"

namespace {

// The battle catalogue's source for BUTTON_CLICK.
constexpr int kClickSource = 7;

struct BattlePanels : GameScenes {
  eng::ui::UISystem ui;

  BattlePanels() {
    engine.loadSceneNow(content::kBattleScene);
    engine.frame(0.02);
    silence();
  }
  ~BattlePanels() override { SceneBackground::backgroundIndex = 0; }

  eng::GameObject* shown(const char* name) { return engine.scene().find(name); }
  eng::GameObject& part(const char* name) {
    eng::GameObject* o = shown(name);
    if (!o) throw std::runtime_error(std::string(name) + " is not shown");
    return *o;
  }
  // Taps a button that is on the screen, as a finger would.
  void tap(const char* name) {
    part(name).getComponent<eng::ui::Button>()->click();
    engine.frame(0.02);
  }
  void pressBack() {
    eng::Input::setKey(eng::Key::Back, true);
    engine.frame(0.02);
    eng::Input::setKey(eng::Key::Back, false);
    engine.frame(0.02);
  }
  eng::AudioSource* click() {
    auto* cam = engine.scene().findWithTag("MainCamera");
    return cam->getComponents<eng::AudioSource>().at(kClickSource);
  }
  void silence() {
    for (auto* s : engine.scene().findWithTag("MainCamera")->getComponents<eng::AudioSource>())
      s->stop();
  }
  // Whether a press in the middle of the screen lands on the panel (or a part of it).
  bool pressLandsOn(eng::GameObject* panel) {
    for (eng::GameObject* o = ui.hitTest(engine.scene(), {270, 480}); o; o = o->parent())
      if (o == panel) return true;
    return false;
  }
};

TEST_F(BattlePanels, PauseHoldsTheBattleUntilResumeOrTheMenu) {
  tap("btnPause");
  EXPECT_TRUE(shown(content::kPausePanel));
  EXPECT_EQ(eng::Time::timeScale(), 0);
  EXPECT_TRUE(click()->isPlaying());
  EXPECT_TRUE(pressLandsOn(shown(content::kPausePanel))) << "the battle under it takes none";
  const float y = part("Background").transform().position().y;
  engine.run(50, 0.02);
  EXPECT_EQ(part("Background").transform().position().y, y);

  tap("btnResume");
  EXPECT_FALSE(shown(content::kPausePanel));
  EXPECT_EQ(eng::Time::timeScale(), 1);

  tap("btnPause");
  tap("btnQuit");
  EXPECT_EQ(engine.scene().index(), content::kMenuScene);
  EXPECT_EQ(eng::Time::timeScale(), 1);
  EXPECT_EQ(logs.countContaining("rror"), 0);
}

TEST_F(BattlePanels, ThePauseKeyTapsThePauseButtonWhenNothingCoversIt) {
  auto pressPause = [&] {
    eng::Input::setKey(eng::Key::Pause, true);
    engine.frame(0.02);
    eng::Input::setKey(eng::Key::Pause, false);
    engine.frame(0.02);
  };
  pressPause();
  EXPECT_TRUE(shown(content::kPausePanel));
  EXPECT_EQ(eng::Time::timeScale(), 0);
  EXPECT_TRUE(click()->isPlaying());
  silence();
  pressPause();
  EXPECT_FALSE(click()->isPlaying()) << "the panel covers the button";
  tap("btnResume");

  part("Canvas").findDescendant("panelScore")->setActive(true);
  engine.frame(0.02);
  pressPause();
  EXPECT_FALSE(shown(content::kPausePanel)) << "the run is over";
  EXPECT_EQ(eng::Time::timeScale(), 1);
}

TEST_F(BattlePanels, TheBackKeyOpensTheExitPanelOverThePausePanel) {
  tap("btnPause");
  for (int press = 0; press < 3; ++press) pressBack();
  EXPECT_TRUE(shown(content::kExitPanel));
  EXPECT_TRUE(pressLandsOn(shown(content::kExitPanel))) << "on top of the pause panel";
  EXPECT_EQ(eng::Time::timeScale(), 0);

  // Resuming from it resumes the game: no pause panel is left over the running battle.
  tap("btnResumeExit");
  EXPECT_FALSE(shown(content::kExitPanel));
  EXPECT_FALSE(shown(content::kPausePanel));
  EXPECT_EQ(eng::Time::timeScale(), 1);

  pressBack();
  tap("btnExit");
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_EQ(logs.countContaining("rror"), 0);
}

TEST_F(BattlePanels, TheMenuHasTheExitPanelToo) {
  engine.loadScene(content::kMenuScene);
  engine.run(2, 0.02);
  pressBack();
  EXPECT_TRUE(shown(content::kExitPanel));
  EXPECT_TRUE(pressLandsOn(shown(content::kExitPanel)));
  EXPECT_EQ(eng::Time::timeScale(), 0);
  tap("btnResumeExit");
  EXPECT_FALSE(shown(content::kExitPanel));
  EXPECT_EQ(eng::Time::timeScale(), 1);
  EXPECT_EQ(logs.countContaining("rror"), 0);
}

// The menu's exit panel may be up when the battle it was loading takes over.
TEST_F(BattlePanels, ABattleThatStartsWithTimeStoppedShowsItsPausePanel) {
  eng::Time::setTimeScale(0);
  engine.loadScene(content::kBattleScene);
  engine.run(2, 0.02);
  EXPECT_TRUE(shown(content::kPausePanel));
  EXPECT_FALSE(click()->isPlaying());
  tap("btnResume");
  EXPECT_EQ(eng::Time::timeScale(), 1);
}

TEST_F(BattlePanels, LeavingTheGameOpensThePausePanelOnlyWhenTheBattleRuns) {
  EXPECT_TRUE(content::pauseForAbsence(engine.scene()));
  EXPECT_TRUE(shown(content::kPausePanel));
  EXPECT_EQ(eng::Time::timeScale(), 0);
  EXPECT_FALSE(click()->isPlaying()) << "nobody tapped anything";

  // Already paused by the exit panel: it stays the only panel.
  tap("btnResume");
  pressBack();
  EXPECT_TRUE(content::pauseForAbsence(engine.scene()));
  EXPECT_FALSE(shown(content::kPausePanel));
  EXPECT_TRUE(shown(content::kExitPanel));
  tap("btnResumeExit");

  // The run is over: the score panel stays in front.
  part("Canvas").findDescendant("panelScore")->setActive(true);
  engine.frame(0.02);
  EXPECT_TRUE(content::pauseForAbsence(engine.scene()));
  EXPECT_FALSE(shown(content::kPausePanel));
  EXPECT_EQ(eng::Time::timeScale(), 1);

  // The menu has no pause button.
  engine.loadScene(content::kMenuScene);
  engine.frame(0.02);
  EXPECT_FALSE(content::pauseForAbsence(engine.scene()));
}

TEST_F(BattlePanels, TheBackgroundShowsThePictureChosenInTheMenu) {
  SceneBackground::backgroundIndex = 3;
  engine.loadScene(content::kBattleScene);
  engine.run(2, 0.02);
  eng::GameObject& bg = part("Background");
  EXPECT_EQ(bg.getComponent<eng::SpriteRenderer>()->sprite(), content::sprite("bg4"));
  EXPECT_EQ(part("backgroundChild").getComponent<eng::SpriteRenderer>()->sprite(),
            content::sprite("bg4"));
  EXPECT_EQ(logs.count("Fondo nulo"), 0);
}

// The menu shows previews; a battle paints only the full picture it is given.
TEST(BattlePictures, OnlyTheChosenBackgroundIsPaintedInFull) {
  for (int i = 1; i <= 5; ++i) eng::Resources::remove("bg" + std::to_string(i));
  for (int chosen : {0, 3, 9}) {
    SceneBackground::backgroundIndex = chosen;
    std::vector<std::string> backgrounds;
    for (const auto& job : content::battlePreparation())
      if (job.name.rfind("paint bg", 0) == 0) backgrounds.push_back(job.name);
    if (chosen < 5)
      EXPECT_EQ(backgrounds, std::vector<std::string>{"paint bg" + std::to_string(chosen + 1)});
    else
      EXPECT_TRUE(backgrounds.empty()) << "a number no button gives paints nothing";
  }
  SceneBackground::backgroundIndex = 0;
}

}  // namespace
