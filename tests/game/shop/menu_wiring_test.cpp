// The three star panels in the menu the game opens on, driven by taps through the interface: each
// menu button opens its panel over everything else, and every star total on screen follows a
// purchase and a reward at the next physics step, the high-score panel's too.
#include <gtest/gtest.h>

#include <memory>

#include "eng/clock.h"
#include "eng/engine.h"
#include "eng/graphics.h"
#include "eng/input.h"
#include "eng/physics.h"
#include "eng/random.h"
#include "eng/resources.h"
#include "eng/ui.h"
#include "game/battle_world.h"
#include "game/content/Scenes.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/save_fixture.h"
#include "game/shop/SpriteChanger.h"
#include "game/shop/SpriteChangerPlane.h"
#include "game/shop/menu_world.h"

namespace {

struct Menu : ::testing::Test {
  eng::Engine engine;
  eng::LogCapture logs;

  Menu() {
    eng::setLogToStderr(false);
    eng::Resources::clear();
    eng::Screen::setSize(540, 960);
    battle_test::resetSharedState();
    shop_test::MenuWorld::clearSaveFolder();
    for (const auto& k : shop_test::keptKeys()) shop_test::prefs().deleteKey(k);
    shop_test::prefs().save();
    eng::Clock::set(eng::LocalDateTime{2026, 6, 1, 12, 0, 0});
    eng::Random::seed(3);
    eng::installPhysics(engine, false);
    engine.addSystem(std::make_shared<eng::NullRenderSystem>());
    engine.addSystem(std::make_shared<eng::ui::UISystem>());
    engine.registerScene(content::kMenuScene, "menu", content::buildMenuScene);
  }
  ~Menu() override {
    eng::Clock::useSystemClock();
    eng::Resources::clear();
  }

  void start() {
    engine.loadSceneNow(content::kMenuScene);
    engine.frame(0.02);
  }
  // A finger down and up on the middle of the named widget, a frame each.
  void tap(std::string_view name) {
    eng::GameObject* o = eng::find(name);
    ASSERT_NE(o, nullptr) << name << " is not on screen";
    eng::Vec2 at = o->getComponent<eng::ui::RectTransform>()->screenRect().center();
    eng::Input::pointerDown(1, at);
    engine.frame(0.02);
    eng::Input::pointerUp(1, at);
    engine.frame(0.02);
  }
  static std::string shown(std::string_view name) {
    eng::GameObject* o = eng::find(name);
    return o ? o->getComponent<eng::ui::Text>()->text() : "(hidden)";
  }
  static bool open(std::string_view name) { return eng::find(name) != nullptr; }
  static int32_t savedStars() { return *shop_test::MenuWorld::savedStars(); }
};

TEST_F(Menu, BuyingAndOpeningTheChestShowOnEveryStarTotal) {
  SaveSystem::SavePlayer(120, std::vector<int32_t>{40, 0, 0}, 1);
  start();
  EXPECT_EQ(shown("txtStarTotal"), "120");
  tap("btnScores");  // seen once already, so a later showing has to catch up by itself
  EXPECT_EQ(shown("txtStars"), "120");
  tap("btnCloseScores");

  tap("btnShop");
  ASSERT_TRUE(open("panelShop"));
  EXPECT_EQ(shown("txtMisEstrellas"), "120");
  tap("btnPlay");  // under the shop: nothing happens
  EXPECT_FALSE(open("panelProgress"));
  tap("btnProAdelante");
  EXPECT_EQ(shown("txtProType"), "Electric Bullet");
  tap("btnApply");
  EXPECT_EQ(savedStars(), 70);
  EXPECT_EQ(shown("txtMisEstrellas"), "70");
  EXPECT_EQ(shown("txtStarTotal"), "70");
  tap("btnOkPro");
  tap("btnCloseShop");
  EXPECT_FALSE(open("panelShop"));
  EXPECT_EQ(SpriteChanger::proyIndice, 1) << "the next battle fires Electric Bullets";

  tap("btnScores");
  EXPECT_EQ(shown("txtStars"), "70");
  tap("btnCloseScores");

  tap("btnChest");
  ASSERT_TRUE(open("panelChest"));
  EXPECT_EQ(shown("txtTimeLeft"), "Ready!");
  tap("btnChestOpen");
  ASSERT_TRUE(open("panelReward"));
  const int32_t total = savedStars();
  EXPECT_GE(total, 71);
  EXPECT_LE(total, 75);
  EXPECT_EQ(shown("txtDailyRewardGot"), "You got +" + std::to_string(total - 70) + " new stars.");
  EXPECT_EQ(shown("txtStarTotal"), std::to_string(total));
  tap("btnCloseReward");
  EXPECT_EQ(shown("txtTimeLeft"), "0h 30m 00s ");
  tap("btnCloseChest");

  tap("btnShop");
  EXPECT_EQ(shown("txtMisEstrellas"), std::to_string(total)) << "caught up when shown again";
  tap("btnCloseShop");

  tap("btnPlanes");
  ASSERT_TRUE(open("panelPlanes"));
  tap("btnPlaneAdelante");
  tap("btnPlaneAdelante");
  EXPECT_EQ(shown("txtPlaneModel"), "Model C");
  tap("btnClosePlanes");
  EXPECT_EQ(SpriteChangerPlane::planeIndice, 2) << "the next battle's plane";
  EXPECT_EQ(logs.countContaining("failed"), 0);
}

// On a phone's view (390 x 844, letterboxed): the chest button wears "Ready!" exactly while the
// chest can be opened, from the start (its panel not yet opened), after an opening and when
// another game on the same data folder opens it.
TEST_F(Menu, TheChestButtonSaysReadyWhileTheChestCanBeOpened) {
  eng::Screen::setSize(390, 693);
  start();
  EXPECT_TRUE(open("markChestReady")) << "never opened: ready";
  tap("btnChest");
  tap("btnChestOpen");
  tap("btnCloseReward");
  tap("btnCloseChest");
  EXPECT_FALSE(open("markChestReady")) << "just opened";
  eng::Clock::advance(int64_t(30) * 60 * eng::Clock::kTicksPerSecond);
  engine.frame(0.02);
  EXPECT_FALSE(open("markChestReady")) << "half an hour on the dot is still locked";
  eng::Clock::advance(int64_t(eng::Clock::kTicksPerMillisecond));
  engine.frame(0.02);
  EXPECT_TRUE(open("markChestReady"));
  shop_test::prefs().setString("LastChestOpened", std::to_string(eng::Clock::localTicks()));
  engine.frame(0.02);
  EXPECT_FALSE(open("markChestReady")) << "opened by another game";
}

}  // namespace
