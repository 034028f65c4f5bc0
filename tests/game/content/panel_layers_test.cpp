// One thing on top at a time: an open panel's dimming takes every tap meant for the menu's own
// buttons, and the score panel says in words what the trophy means.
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
#include "eng/storage/preferences.h"
#include "eng/time.h"
#include "eng/ui.h"
#include "game/battle_world.h"
#include "game/content/GameResources.h"
#include "game/content/Scenes.h"
#include "game/content/game_scenes.h"
#include "game/progress/KeepScore.h"
#include "game/progress/SaveSystem.h"
#include "support/private_folders.h"

namespace {

// The score panel writes saves: never the player's.
test_support::PrivateFolders folders;

struct PanelLayers : GameScenes {
  ~PanelLayers() override { eng::Time::setTimeScale(1); }

  void open(int scene) {
    engine.loadSceneNow(scene);
    engine.run(3, 0.02);
  }
  eng::GameObject* shown(const char* name) { return engine.scene().find(name); }
  // A finger down and up again on the middle of where the object is drawn.
  void fingerOn(const char* name) {
    eng::GameObject* o = engine.scene().find(name);
    ASSERT_TRUE(o) << name << " is not shown";
    const eng::Vec2 at = o->getComponent<eng::ui::RectTransform>()->screenRect().center();
    eng::Input::pointerDown(5, at);
    engine.frame(0.02);
    eng::Input::pointerUp(5, at);
    engine.frame(0.02);
  }
};

TEST_F(PanelLayers, AnOpenPanelTakesTheTapsMeantForTheMenusButtons) {
  open(content::kMenuScene);
  struct Case {
    const char* opener;  // tapped first, to open its panel
    const char* panel;
    const char* under;  // a menu button the panel's dimming must cover
    const char* notOpened;
  };
  const Case cases[] = {
      {"btnScores", "panelScores", "btnLeave", "panelExit"},
      {"btnShop", "panelShop", "btnScores", "panelScores"},
      {"btnChest", "panelChest", "btnLeave", "panelExit"},
      {"btnLeave", "panelExit", "btnScores", "panelScores"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    open(content::kMenuScene);
    fingerOn(c.opener);
    ASSERT_TRUE(shown(c.panel));
    // The button is still there, under the dimming; a finger on it lands on the panel.
    fingerOn(c.under);
    EXPECT_FALSE(shown(c.notOpened));
    EXPECT_TRUE(shown(c.panel));
  }
}

TEST_F(PanelLayers, TheScorePanelSaysNewBestOrWhyThereIsNoTrophy) {
  struct Case {
    const char* name;
    std::vector<int32_t> table;
    int score;
    bool trophy, newBest;
  };
  const Case cases[] = {
      {"first place", {90, 50, 10}, 120, true, true},
      {"a tie with the best is first place", {120, 50, 10}, 120, true, true},
      {"second place", {900, 50, 10}, 120, true, false},
      {"no place", {900, 800, 700}, 12, false, false},
      {"an empty run", {0, 0, 0}, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveSystem::SavePlayer(10, c.table, 1);
    open(content::kBattleScene);
    KeepScore::totalScore = c.score;
    // As the plane does at its last hit.
    shown("Canvas")->findDescendant("panelScore")->setActive(true);
    engine.run(3, 0.02);
    eng::GameObject* trophy = shown("trophy");
    EXPECT_EQ(trophy && trophy->getComponent<eng::ui::Image>()->enabled(), c.trophy);
    EXPECT_EQ(shown("txtNewBest") != nullptr, c.newBest);
    EXPECT_EQ(shown("txtNoTrophy") != nullptr, !c.trophy) << "a hole where the trophy would be";
  }
}

TEST_F(PanelLayers, TheShopMarksWhatIsOwnedAndInUseAndCelebratesAPurchase) {
  auto& prefs = eng::storage::Preferences::shared();
  for (int k = 1; k <= 4; ++k) prefs.deleteKey("bullet" + std::to_string(k));
  SaveSystem::SavePlayer(60, std::vector<int32_t>{0, 0, 0}, 1);
  open(content::kMenuScene);
  fingerOn("btnShop");
  engine.run(3, 0.02);
  auto buyFace = [&] { return shown("btnApply")->getComponent<eng::ui::Image>()->sprite(); };
  EXPECT_TRUE(shown("markOwned") && shown("markInUse")) << "Fire Ball is always the player's";
  EXPECT_EQ(buyFace(), content::sprite("buttonFrameOff")) << "nothing to buy, so Buy looks off";

  auto browse = [&](const char* arrow) {
    shown(arrow)->getComponent<eng::ui::Button>()->click();
    engine.run(3, 0.02);
  };
  browse("btnProAdelante");  // Electric Bullet, 50 of the 60 stars
  EXPECT_FALSE(shown("markOwned") || shown("markInUse"));
  EXPECT_EQ(shown("txtRequiredStars")->getComponent<eng::ui::Text>()->text(), "50");
  EXPECT_EQ(buyFace(), content::sprite("buttonFrame")) << "in reach and not owned";
  browse("btnProAdelante");  // Acid, 100: out of reach
  EXPECT_EQ(buyFace(), content::sprite("buttonFrameOff")) << "a see-through red on brown";
  browse("btnProAtras");

  shown("btnApply")->getComponent<eng::ui::Button>()->click();
  engine.run(3, 0.02);
  EXPECT_TRUE(shown("txtBought")) << "a purchase has its moment";
  EXPECT_TRUE(shown("markOwned") && shown("markInUse"));
  EXPECT_EQ(buyFace(), content::sprite("buttonFrameOff")) << "bought, so nothing left to buy";
  EXPECT_EQ(shown("txtRequiredStars")->getComponent<eng::ui::Text>()->text(), "0")
      << "the price label keeps what the shop writes";
  engine.run(90, 0.02);
  EXPECT_FALSE(shown("txtBought"));
  browse("btnProAtras");
  browse("btnProAdelante");
  EXPECT_FALSE(shown("txtBought")) << "coming back to an owned type is no purchase";
}

}  // namespace
