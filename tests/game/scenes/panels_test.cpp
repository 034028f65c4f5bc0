// Panels, pause and exit: which operations click, show or hide their panel and set the time scale,
// on the engine's fixed step, with the battle's catalogue so clicks are counted on its sources.
#include <gtest/gtest.h>

#include "eng/engine.h"
#include "eng/time.h"
#include "game/audio/GameSound.h"
#include "game/audio/SoundSetup.h"
#include "game/battle_world.h"
#include "game/scenes/AppearPanelPro.h"
#include "game/scenes/ClosePanel.h"

namespace {

using battle_test::World;

// The battle catalogue's source for BUTTON_CLICK.
constexpr int kClickSource = 7;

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

}  // namespace
