// The reward chest as the menu builds it, on a local clock the test sets: the half-hour wait in
// local time, its countdown text, the reward going straight into the save, the chest staying
// ready when the reward could not be given, and locked when another game opened it meanwhile.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>

#include "game/content/GameResources.h"
#include "game/content/ShopPanels.h"
#include "game/progress/StarTotal.h"
#include "game/shop/ChestClass.h"
#include "game/shop/ChestLook.h"
#include "game/shop/menu_world.h"

namespace {

using eng::Clock;
using shop_test::kClick;
using shop_test::kStarSound;
using shop_test::prefs;

constexpr uint64_t kMinute = 60 * Clock::kTicksPerSecond;
constexpr uint64_t kMs = Clock::kTicksPerMillisecond;

struct Chest : shop_test::MenuWorld {
  Chest() : MenuWorld(content::buildRewardChest) {}

  ChestClass& chest() { return named<ChestClass>("btnChestOpen"); }
  eng::ui::Button& button() { return named<eng::ui::Button>("btnChestOpen"); }
  std::string timeLeft() { return text("txtTimeLeft").text(); }
  bool rewardShown() { return named("panelReward").activeSelf(); }
  static uint64_t now() { return Clock::localTicks(); }
  // Opens the chest as a tap does.
  void tap() { button().click(); }
};

TEST_F(Chest, FirstLaunchIsReadyAndAnOpeningGivesStarsAndLocksForHalfAnHour) {
  save(10, {30, 20, 10});
  open();
  EXPECT_EQ(timeLeft(), "Ready!");
  EXPECT_TRUE(button().interactable());

  const uint64_t openedAt = now();  // 12:00:00
  tap();
  const int32_t got = *savedStars() - 10;
  EXPECT_GE(got, 1);
  EXPECT_LE(got, 5);
  EXPECT_EQ(SaveSystem::Deserialize(save_test::readRaw(save_test::savePath())).scores,
            (std::vector<int32_t>{30, 20, 10}));
  EXPECT_TRUE(rewardShown());
  EXPECT_EQ(text("txtDailyRewardGot").text(), "You got +" + std::to_string(got) + " new stars.");
  EXPECT_EQ(heard(), std::vector<int>{kStarSound});
  EXPECT_FALSE(button().interactable());
  EXPECT_EQ(storedPrefs().getString("LastChestOpened"), std::to_string(openedAt));

  struct Moment {
    uint64_t after;  // ticks since the opening
    const char* label;
    bool ready;
  };
  for (Moment m :
       {Moment{0, "0h 30m 00s ", false},
        Moment{17 * kMinute + 55 * Clock::kTicksPerSecond, "0h 12m 05s ", false},
        Moment{29 * kMinute + 500 * kMs, "0h 00m 60s ", false},
        Moment{29 * kMinute + 501 * kMs, "0h 00m 59s ", false},
        Moment{30 * kMinute, "0h 00m 00s ", false}, Moment{30 * kMinute + kMs, "Ready!", true}}) {
    SCOPED_TRACE(m.label);
    Clock::set(openedAt + m.after);
    step();
    EXPECT_EQ(timeLeft(), m.label);
    EXPECT_EQ(button().interactable(), m.ready);
  }

  // Closing the reward panel clicks once; closing it again is silent.
  heard();
  click("btnCloseReward");
  EXPECT_FALSE(rewardShown());
  EXPECT_EQ(heard(), std::vector<int>{kClick});
  click("btnCloseReward");
  EXPECT_TRUE(heard().empty());
}

TEST_F(Chest, EveryOpeningGivesOneToFiveStars) {
  open();
  std::set<int32_t> seen;
  int32_t before = 0;  // no save yet: the first reward creates it
  for (int i = 0; i < 60; ++i) {
    ASSERT_TRUE(button().interactable()) << i;
    tap();
    int32_t after = *savedStars();
    seen.insert(after - before);
    before = after;
    Clock::set(now() + 31 * kMinute);
    step();
  }
  EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(SaveSystem::Deserialize(save_test::readRaw(save_test::savePath())).scores,
            (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(Chest, TheStoredOpeningDecidesAtStart) {
  const uint64_t noon = now();
  struct Case {
    const char* what;
    std::optional<std::string> stored;
    bool ready;
  };
  const std::vector<Case> cases = {
      {"never opened", std::nullopt, true},
      {"opened a minute ago", std::to_string(noon - kMinute), false},
      {"opened 31 minutes ago", std::to_string(noon - 31 * kMinute), true},
      {"opened later than now: the clock was set back", std::to_string(noon + kMinute), true},
      {"an opening far in the future", std::to_string(UINT64_MAX), true},
      {"not a number", std::string("soon"), true},
      {"a negative number", std::string("-600000000"), true},
      {"longer than any number", std::string(40, '9'), true},
      {"digits and more", std::to_string(noon) + " ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.stored)
      prefs().setString("LastChestOpened", *c.stored);
    else
      prefs().deleteKey("LastChestOpened");
    engine.loadSceneNow(1);
    step();
    open();
    EXPECT_EQ(button().interactable(), c.ready);
    if (c.ready) {
      EXPECT_EQ(timeLeft(), "Ready!");
    }
    EXPECT_EQ(chest().IsChestReady(), c.ready);
  }
}

// A stored opening cut short in the file (the disk filled up, the file was cut) is no reason for
// a reward: the chest counts as opened at this start and keeps that for the next one.
TEST_F(Chest, AStoredOpeningCutShortLocksTheChest) {
  const uint64_t noon = now();
  const std::string opening = std::to_string(noon - kMinute);
  {
    std::ofstream file(prefs().filePath(), std::ios::binary | std::ios::trunc);
    file << "# vantorel preferences\ns\tLastChestOpened\t" << opening.substr(0, 6);
  }
  prefs().reload();
  engine.loadSceneNow(1);
  step();
  open();
  EXPECT_FALSE(button().interactable());
  EXPECT_NE(timeLeft(), "Ready!");
  EXPECT_EQ(prefs().getString("LastChestOpened"), std::to_string(noon));
  EXPECT_EQ(eng::storage::Preferences(prefs().filePath()).getString("LastChestOpened"),
            std::to_string(noon))
      << "the next start would find the chest ready";
}

TEST_F(Chest, TheWaitRunsAcrossARestartAndEndsEarlyWhenTheClockGoesBack) {
  open();
  tap();
  Clock::set(now() + 10 * kMinute);
  engine.loadSceneNow(1);  // the menu built again, as at the next start
  step();
  open();
  step();
  EXPECT_FALSE(button().interactable());
  EXPECT_EQ(timeLeft(), "0h 20m 00s ");

  Clock::set(now() - 11 * kMinute);  // a minute before the opening
  step();
  EXPECT_TRUE(button().interactable());
  EXPECT_EQ(timeLeft(), "Ready!");
}

// A reward that could not be given does not start the wait.
TEST_F(Chest, AnOpeningWhoseRewardCannotBeSavedLeavesTheChestReady) {
  open();
  struct Case {
    const char* what;
    std::function<void()> prepare;
  };
  const std::vector<Case> cases = {
      {"an unreadable save", [] { std::filesystem::create_symlink(save_test::savePath(), save_test::savePath()); }},
      {"a save that cannot be written", [] { save(5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearSaveFolder();
    c.prepare();
    const std::string before = save_test::readRaw(save_test::savePath());
    logs.clear();
    {
      save_test::FileSizeLimit limit(16);
      tap();
    }
    step();
    EXPECT_EQ(save_test::readRaw(save_test::savePath()), before);
    EXPECT_TRUE(button().interactable());
    EXPECT_EQ(timeLeft(), "Ready!");
    EXPECT_FALSE(prefs().hasKey("LastChestOpened"));
    // Said where the reward would have been, with no sound.
    EXPECT_TRUE(rewardShown());
    EXPECT_EQ(text("txtDailyRewardGot").text(), "Your reward could not be saved.");
    named("panelReward").setActive(false);
    EXPECT_TRUE(heard().empty());
    EXPECT_TRUE(logs.hasError("The chest stays ready: its reward could not be saved"));
    EXPECT_FALSE(named<ChestLook>("btnChestOpen").opening());
  }

  // With the save readable again the same chest opens.
  clearSaveFolder();
  save(5);
  tap();
  EXPECT_GT(*savedStars(), 5);
  EXPECT_FALSE(button().interactable());
}

// Another game on the same data folder opens the chest after this menu read its last opening:
// the tap reads the stored opening again, gives nothing and locks; what this game saves later
// leaves the other's keys as they are.
TEST_F(Chest, AChestOpenedElsewhereStaysLockedHere) {
  save(10);
  open();
  ASSERT_TRUE(button().interactable());
  const uint64_t openedThere = now() - kMinute;
  {
    eng::storage::Preferences elsewhere(prefs().filePath());
    elsewhere.setString("LastChestOpened", std::to_string(openedThere));
    elsewhere.setInt("bullet1", 1);
    ASSERT_TRUE(elsewhere.save());
  }

  tap();
  step();
  EXPECT_EQ(savedStars(), 10);
  EXPECT_FALSE(rewardShown());
  EXPECT_TRUE(heard().empty());
  EXPECT_FALSE(button().interactable());
  EXPECT_EQ(timeLeft(), "0h 29m 00s ");
  EXPECT_FALSE(named<ChestLook>("btnChestOpen").opening());
  EXPECT_TRUE(logs.has("The chest was opened elsewhere; it opens again in 0h 29m 00s "));

  prefs().setInt("bullet2", 1);
  ASSERT_TRUE(prefs().save());
  eng::storage::Preferences stored = storedPrefs();
  EXPECT_EQ(stored.getString("LastChestOpened"), std::to_string(openedThere));
  EXPECT_EQ(stored.getInt("bullet1"), 1);
  EXPECT_EQ(stored.getInt("bullet2"), 1);

  // The wait started there ends here too.
  Clock::set(openedThere + 31 * kMinute);
  step();
  ASSERT_TRUE(button().interactable());
  tap();
  EXPECT_GT(*savedStars(), 10);
  EXPECT_TRUE(rewardShown());
}

// The reward is given and the stars kept, but the store refuses the opening's time: the chest
// still locks, for this run (the next start finds no opening and is ready).
TEST_F(Chest, AnOpeningThatCannotBeStoredLocksForThisRun) {
  save(5);
  open();
  namespace fs = std::filesystem;
  const std::string store = prefs().filePath();
  fs::remove(store);
  fs::create_directories(store + "/blocked");
  const uint64_t openedAt = now();
  tap();
  fs::remove_all(store);
  EXPECT_GT(*savedStars(), 5);
  EXPECT_EQ(logs.countContaining("opening could not be kept"), 1);
  for (uint64_t after : {uint64_t(0), 10 * kMinute, 29 * kMinute}) {
    Clock::set(openedAt + after);
    step();
    EXPECT_FALSE(button().interactable()) << after / kMinute << " minutes on";
    EXPECT_NE(timeLeft(), "Ready!");
  }
  EXPECT_FALSE(storedPrefs().hasKey("LastChestOpened"));
}

TEST_F(Chest, ATotalAtTheLimitStaysThere) {
  save(INT32_MAX);
  open();
  tap();
  EXPECT_EQ(savedStars(), INT32_MAX);
  EXPECT_TRUE(rewardShown());

  struct Sum {
    int32_t total;
    int64_t change;
    int32_t expected;
  };
  for (Sum s : {Sum{INT32_MAX, 1, INT32_MAX}, Sum{INT32_MAX - 2, 5, INT32_MAX}, Sum{10, -300, -290},
                Sum{INT32_MIN, -1, INT32_MIN}, Sum{100, -100, 0},
                Sum{INT32_MIN, INT64_MAX, INT32_MAX}, Sum{INT32_MAX, INT64_MIN, INT32_MIN}})
    EXPECT_EQ(addStars(s.total, s.change), s.expected) << s.total << " + " << s.change;
}

TEST_F(Chest, ThePictureShowsTheStateAndOpensOnlyForAGivenReward) {
  open();
  auto& look = named<ChestLook>("btnChestOpen");
  auto& image = named<eng::ui::Image>("btnChestOpen");
  EXPECT_FALSE(named("lock").activeSelf());
  EXPECT_EQ(image.sprite(), content::sprite("chestClosed"));

  tap();
  step();
  EXPECT_TRUE(look.opening());
  EXPECT_EQ(image.sprite(), content::sprite("chestOpen"));
  engine.run(int(ChestLook::kOpeningSeconds / 0.02f) + 5, 0.02);
  EXPECT_FALSE(look.opening());
  EXPECT_EQ(image.sprite(), content::sprite("chestClosed"));
  EXPECT_TRUE(named("lock").activeSelf()) << "locked";
  EXPECT_EQ(named("btnChestOpen").transform().localScale(), (eng::Vec3{1, 1, 1}));

  Clock::set(now() + 31 * kMinute);
  step();
  EXPECT_FALSE(named("lock").activeSelf()) << "ready again";
}

}  // namespace
