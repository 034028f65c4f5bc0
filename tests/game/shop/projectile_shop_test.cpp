// The projectile shop as the menu builds it: browsing, the buy button against the star label,
// buying through the save file and the preference store, OK's fall-back, and what a failed write
// leaves behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/content/GameResources.h"
#include "game/content/ShopPanels.h"
#include "game/shop/SpriteChanger.h"
#include "game/shop/menu_world.h"

namespace {

using shop_test::kClick;
using shop_test::kStarSound;
using shop_test::prefs;

constexpr eng::Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr eng::Color kRed{1, 0, 0, 1};

struct Shop : shop_test::MenuWorld {
  Shop() : MenuWorld(content::buildProjectileShop) {}

  eng::ui::Image& image(std::string_view name) const { return named<eng::ui::Image>(name); }
  eng::ui::Text& price() {
    return *eng::findWithTag("RequiredStars")->getComponent<eng::ui::Text>();
  }
  eng::ui::Button& buy() { return named<eng::ui::Button>("btnApply"); }
  eng::ui::Text& buyCaption() {
    return *named("btnApply").getComponentInChildren<eng::ui::Text>(true);
  }
  // Arrow presses as the scene's arrows make them, then the physics step that serves them.
  void press(int back, int forward) {
    for (int i = 0; i < back; ++i) click("btnProAtras");
    for (int i = 0; i < forward; ++i) click("btnProAdelante");
    step();
  }
  void browseTo(int index) {
    int by = index - SpriteChanger::proyIndice;
    press(by < 0 ? -by : 0, by > 0 ? by : 0);
  }
  bool messageShown() { return named("panelMensaje").activeSelf(); }
  void setStarLabel(std::string t) { text("txtMisEstrellas").setText(std::move(t)); }
};

TEST_F(Shop, BrowsingStopsAtBothEndsSilentlyAndShowsEachTypeAgainstTheStarLabel) {
  open();
  setStarLabel("120");
  struct Press {
    int back, forward;
    int index;
    const char* name;
    const char* price;
    bool clicked, buyEnabled;
    const char* caption = "Buy";
  };
  for (Press p :
       {Press{1, 0, 0, "Fire Ball", "0", false, true},
        Press{0, 1, 1, "Electric Bullet", "50", true, true},
        Press{0, 1, 2, "Acid", "100", true, true},
        Press{0, 1, 3, "Plasma", "200", true, false, "Need 80\nmore stars"},
        Press{0, 1, 4, "UV Bullet", "300", true, false, "Need 180\nmore stars"},
        Press{0, 1, 4, "UV Bullet", "300", false, false, "Need 180\nmore stars"},
        Press{0, 2, 4, "UV Bullet", "300", false, false, "Need 180\nmore stars"},
        Press{2, 0, 2, "Acid", "100", true, true}, Press{1, 1, 2, "Acid", "100", true, true}}) {
    SCOPED_TRACE(std::to_string(p.back) + " back, " + std::to_string(p.forward) + " forward");
    press(p.back, p.forward);
    EXPECT_EQ(SpriteChanger::proyIndice, p.index);
    EXPECT_EQ(text("txtProType").text(), p.name);
    EXPECT_EQ(price().text(), p.price);
    EXPECT_EQ(image("proyectilePicture").sprite(),
              content::sprite("bullet" + std::to_string(p.index)));
    EXPECT_EQ(heard(), p.clicked ? std::vector<int>{kClick} : std::vector<int>{});
    EXPECT_EQ(image("btnProAtras").color(), p.index == 0 ? kGrey : eng::Color::white());
    EXPECT_EQ(image("btnProAdelante").color(), p.index == 4 ? kGrey : eng::Color::white());
    EXPECT_EQ(buy().interactable(), p.buyEnabled);
    EXPECT_EQ(buyCaption().color(), p.buyEnabled ? eng::Color::white() : kRed);
    EXPECT_EQ(buyCaption().text(), p.caption);
  }
  EXPECT_FALSE(SpriteChanger::btnOrientPressed);
  // One star short is one star.
  setStarLabel("299");
  browseTo(4);
  EXPECT_EQ(buyCaption().text(), "Need 1\nmore star");
}

TEST_F(Shop, ALabelThatIsNoWholeNumberLeavesTheBuyButtonAsItWas) {
  open();
  // Enabled with enough stars, disabled with too few: either state stays as it was.
  for (const char* before : {"120", "20"}) {
    const bool enabled = std::string(before) == "120";
    setStarLabel(before);
    browseTo(1);
    press(1, 1);  // a refresh against the new label
    ASSERT_EQ(buy().interactable(), enabled);
    for (const char* label : {"", "lots", "12.5", "99999999999999999999", "-"}) {
      SCOPED_TRACE(std::string(before) + " then \"" + label + "\"");
      setStarLabel(label);
      press(1, 1);
      EXPECT_EQ(text("txtProType").text(), "Electric Bullet") << "the rest of the refresh is done";
      EXPECT_EQ(buy().interactable(), enabled);
      EXPECT_EQ(buyCaption().color(), enabled ? eng::Color::white() : kRed);
    }
  }
}

TEST_F(Shop, BuyingAcidWithExactlyItsPriceSpendsTheStarsAndKeepsTheType) {
  save(100, {40, 20, 10});
  open();
  setStarLabel("100");
  browseTo(2);
  heard();
  click("btnApply");

  EXPECT_EQ(savedStars(), 0);
  EXPECT_EQ(SaveSystem::Deserialize(save_test::readRaw(save_test::savePath())).scores,
            (std::vector<int32_t>{40, 20, 10}));
  EXPECT_TRUE(SaveSystem::StarQuantityUpdated && SaveSystem::StarQuantityUpdated2);
  EXPECT_EQ(storedPrefs().getInt("bullet2"), 1) << "kept for the next start";
  EXPECT_EQ(price().text(), "0");
  EXPECT_EQ(heard(), std::vector<int>{kStarSound});
  EXPECT_TRUE(logs.has("Stars applied with success"));
  EXPECT_FALSE(messageShown());

  // Bought now: a second press is the "already gotten" message, and OK keeps the type.
  click("btnApply");
  EXPECT_EQ(heard(), std::vector<int>{kClick});
  EXPECT_TRUE(messageShown());
  EXPECT_EQ(text("txtNotice").text(), "This item was already gotten.");
  EXPECT_EQ(savedStars(), 0);
  click("btnOkPro");
  EXPECT_EQ(SpriteChanger::proyIndice, 2);
}

constexpr const char* kNotSaved = "The purchase could not be saved. No stars were spent.";

TEST_F(Shop, RefusedPurchasesChangeNothing) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    int browse;
    const char* label;
    const char* message;  // nullptr: no message at all
    std::vector<int> sounds;
  };
  const std::vector<Case> cases = {
      {"a stale label promising more than the save holds",
       [] { save(20); },
       1,
       "500",
       "Collect more stars to get this item.",
       {}},
      {"a total below zero in a damaged save",
       [] { save(-5); },
       1,
       "500",
       "Collect more stars to get this item.",
       {}},
      {"no save file", [] {}, 1, "500", nullptr, {}},
      // A link to itself cannot be opened: the player hears of it.
      {"an unreadable save file",
       [] { std::filesystem::create_symlink(save_test::savePath(), save_test::savePath()); },
       1,
       "500",
       kNotSaved,
       {}},
      {"Fire Ball, always owned",
       [] { save(80); },
       0,
       "80",
       "This item was already gotten.",
       {kClick}},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearSaveFolder();
    c.prepare();
    std::string before = save_test::readRaw(save_test::savePath());
    named("panelMensaje").setActive(false);
    setStarLabel(c.label);
    browseTo(c.browse);
    heard();
    click("btnApply");
    EXPECT_EQ(save_test::readRaw(save_test::savePath()), before);
    EXPECT_EQ(prefs().hasKey("bullet1"), false);
    EXPECT_EQ(messageShown(), c.message != nullptr);
    if (c.message) {
      EXPECT_EQ(text("txtNotice").text(), c.message);
    }
    EXPECT_EQ(heard(), c.sounds);
  }
}

TEST_F(Shop, ADisabledBuyButtonBuysNothingAndAPressNotYetServedBuysWhatIsShown) {
  save(1000);
  open();
  setStarLabel("0");
  browseTo(4);
  click("btnApply");  // disabled: the label shows too few stars
  EXPECT_EQ(savedStars(), 1000);

  setStarLabel("1000");
  browseTo(3);
  click("btnProAdelante");
  click("btnProAdelante");  // past the end, served at the next step
  EXPECT_EQ(SpriteChanger::proyIndice, 3) << "a press never takes the index out of the list";
  click("btnApply");
  EXPECT_EQ(savedStars(), 800) << "Plasma, the type on show";
  EXPECT_EQ(storedPrefs().getInt("bullet3"), 1);
  step();
  EXPECT_EQ(SpriteChanger::proyIndice, 4);
  EXPECT_EQ(text("txtProType").text(), "UV Bullet");
}

TEST_F(Shop, OwnershipIsOnlyAStoredOne) {
  prefs().setInt("bullet1", 2);
  prefs().setInt("bullet2", -1);
  prefs().setString("bullet3", "1");
  prefs().setInt("bullet4", 1);
  open();
  setStarLabel("0");
  const char* prices[] = {"0", "50", "100", "200", "0"};
  for (int i = 0; i < 5; ++i) {
    browseTo(i);
    EXPECT_EQ(price().text(), prices[i]) << i;
  }
}

TEST_F(Shop, OkFallsBackToFireBallForATypeNotOwned) {
  prefs().setInt("bullet1", 1);
  open();
  browseTo(3);
  heard();
  click("btnOkPro");
  EXPECT_EQ(SpriteChanger::proyIndice, 0);
  EXPECT_EQ(text("txtProType").text(), "Fire Ball");
  EXPECT_EQ(image("btnProAtras").color(), kGrey);
  EXPECT_EQ(heard(), std::vector<int>{kClick});
  EXPECT_TRUE(messageShown()) << "OK says why the type shown is not the one kept";
  EXPECT_EQ(text("txtNotice").text(), "Plasma is not bought yet, so Fire Ball stays.");
  named("panelMensaje").setActive(false);

  browseTo(1);
  click("btnOkPro");
  EXPECT_EQ(SpriteChanger::proyIndice, 1) << "an owned type stays chosen";
  EXPECT_EQ(text("txtProType").text(), "Electric Bullet");
  EXPECT_FALSE(messageShown());

  // An index that is no type at all (written from outside the shop) falls back too.
  for (int outside : {5, -1, 1000}) {
    SpriteChanger::proyIndice = outside;
    click("btnOkPro");
    EXPECT_EQ(SpriteChanger::proyIndice, 0) << outside;
    EXPECT_EQ(text("txtProType").text(), "Fire Ball") << outside;
  }
}

// Closing the shop: a type the player does not own never stays chosen for the battle (the last
// owned type shown does), and presses the shop had no step to serve never leave the index outside
// the list.
TEST_F(Shop, ClosingKeepsTheLastOwnedChoiceAndDropsPressesNotYetServed) {
  prefs().setInt("bullet2", 1);
  open();
  setStarLabel("0");
  browseTo(2);  // Acid, owned
  browseTo(3);  // Plasma, not owned
  click("btnCloseShop");
  EXPECT_EQ(SpriteChanger::proyIndice, 2);

  // Shown again, the shop shows what stayed chosen.
  open();
  EXPECT_EQ(text("txtProType").text(), "Acid");
  EXPECT_EQ(price().text(), "0");
  EXPECT_EQ(image("proyectilePicture").sprite(), content::sprite("bullet2"));
  EXPECT_TRUE(heard().empty()) << "showing it again is silent";

  // An arrow and Close within one physics step, at either end of the list.
  struct Case {
    int at;
    const char* arrow;
    int chosen;
  };
  for (Case c :
       {Case{4, "btnProAdelante", 2}, Case{0, "btnProAtras", 0}, Case{2, "btnProAdelante", 2}}) {
    SCOPED_TRACE(std::to_string(c.at) + " then " + c.arrow);
    open();
    browseTo(c.at);
    click(c.arrow);
    click("btnCloseShop");
    EXPECT_EQ(SpriteChanger::proyIndice, c.chosen);
    open();
    step();
    EXPECT_EQ(SpriteChanger::proyIndice, c.chosen) << "the press went with the shop";
    EXPECT_FALSE(SpriteChanger::btnOrientPressed);
  }
}

TEST_F(Shop, PurchasesOutliveTheRunAndTheChoiceDoesNot) {
  save(60);
  open();
  setStarLabel("60");
  browseTo(1);
  click("btnApply");
  ASSERT_EQ(savedStars(), 10);

  EXPECT_EQ(storedPrefs().getInt("bullet1"), 1);

  // The menu built again, as at the next start: the type is still owned, the choice is reset.
  engine.loadSceneNow(1);
  step();
  open();
  EXPECT_EQ(SpriteChanger::proyIndice, 0);
  setStarLabel("10");
  browseTo(1);
  EXPECT_EQ(price().text(), "0");
  EXPECT_TRUE(buy().interactable());
}

// A purchase is the stars and the ownership together, or neither.
TEST_F(Shop, APurchaseThatCannotBeKeptTakesNoStars) {
  save(500);
  open();
  setStarLabel("500");
  browseTo(3);
  heard();

  {  // The save cannot be written: nothing is spent, nothing is owned, and the shop says so.
    save_test::FileSizeLimit limit(16);
    click("btnApply");
  }
  EXPECT_EQ(savedStars(), 500);
  EXPECT_FALSE(prefs().hasKey("bullet3"));
  EXPECT_EQ(price().text(), "200");
  EXPECT_TRUE(messageShown());
  EXPECT_EQ(text("txtNotice").text(), kNotSaved);
  named("panelMensaje").setActive(false);

  // The store cannot be written: the stars go back and the type stays for sale.
  namespace fs = std::filesystem;
  const std::string store = prefs().filePath();
  fs::remove(store);
  fs::create_directories(store + "/blocked");
  logs.clear();
  click("btnApply");
  fs::remove_all(store);

  EXPECT_EQ(savedStars(), 500);
  EXPECT_FALSE(prefs().hasKey("bullet3"));
  EXPECT_EQ(price().text(), "200");
  EXPECT_GE(logs.countContaining("could not be recorded; the stars were given back"), 1);
  EXPECT_TRUE(messageShown());
  EXPECT_EQ(text("txtNotice").text(), kNotSaved);
  EXPECT_TRUE(heard().empty());
  browseTo(2);
  browseTo(3);
  EXPECT_EQ(price().text(), "200");
}

}  // namespace
