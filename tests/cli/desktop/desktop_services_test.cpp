// The desktop's services, for real: the reminder's set-up and handler on the freedesktop
// notification service of a private session bus, with dunst showing what arrives and recording
// it, and the share's text on the X clipboard where other programs read it. desktop_services.sh
// provides the bus, the server and the X server; the clock is the tests'.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eng/engine.h"
#include "eng/log.h"
#include "eng/platform.h"
#include "eng/platform_services.h"
#include "eng/services.h"
#include "eng/storage/preferences.h"
#include "game/platform/NotificationIcons.h"
#include "game/services/NotifManager.h"
#include "support/private_folders.h"

namespace {

test_support::PrivateFolders folders;

constexpr int64_t kNow = 1'800'000'000;
constexpr int64_t kHour = 3600;

// What the harness set up around this run: "dunst", "none" (a bus without a notification server),
// or nothing when the program was started by hand.
bool under(const char* setup) {
  const char* s = getenv("VANTOREL_TEST_NOTIFICATIONS");
  return s && std::string(s) == setup;
}

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

struct Shown {
  int id;
  std::string app, summary, body, icon;
};

// The notifications dunst has shown since the record was last cleared.
std::vector<Shown> shownByServer() {
  std::vector<Shown> out;
  std::ifstream in(getenv("DUNST_RECORD"));
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
    f.resize(5);
    out.push_back({atoi(f[0].c_str()), f[1], f[2], f[3], f[4]});
  }
  return out;
}

// dunst runs its record script on its own; give it a moment to catch up.
std::vector<Shown> waitForShown(size_t count) {
  for (int i = 0; i < 200 && shownByServer().size() < count; ++i) usleep(10'000);
  return shownByServer();
}

int displayedByServer() {
  return atoi(run("dunstctl count displayed").c_str());
}

struct Desktop : ::testing::Test {
  eng::Engine engine;
  eng::LogCapture logs;
  std::string store = folders.data() + "/reminders.txt";
  std::string icons = folders.data() + "/icons";
  int64_t now = kNow;

  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    if (!under(name.find("NoServer") != std::string::npos ? "none" : "dunst"))
      GTEST_SKIP() << "needs the bus and server that tests/cli/desktop_services.sh sets up";
    eng::setLogToStderr(false);
    eng::Services::reset();
    eng::WallClock::set([this] { return now; });
    std::filesystem::remove(store);
    auto& prefs = eng::storage::Preferences::shared();
    prefs.deleteKey("notscheduled");
    prefs.deleteKey("previous");
    prefs.save();
    engine.addSystem(std::make_shared<eng::ServicesSystem>());
    engine.registerScene(0, "menu", [](eng::Scene& s) {
      s.createObject("notifications").addComponent<NotifManager>();
    });
    if (under("dunst")) {
      run("dunstctl close-all");
      std::ofstream(getenv("DUNST_RECORD"), std::ios::trunc);
    }
  }
  void TearDown() override { eng::Services::reset(); }

  // A start of the game: the notification provider reads its schedules, the menu starts.
  void startGame() {
    eng::Services::setNotifications(std::make_shared<eng::ScheduledNotifications>(
        store, icons, eng::makeDbusNotificationDisplay("Vantorel")));
    content::installNotificationIcons(icons);
    engine.loadSceneNow(0);
    engine.frame(0.02);
  }
  void later(int64_t seconds) {
    now += seconds;
    engine.frame(0.02);
  }
  static int pref(const char* key) { return eng::storage::Preferences::shared().getInt(key, 0); }
};

TEST_F(Desktop, TheReminderArrivesWithItsTextsAndIconAndAlternatesAsReceived) {
  startGame();
  later(4 * kHour - 1);
  EXPECT_TRUE(waitForShown(0).empty()) << "shown before its time";

  later(1);
  auto shown = waitForShown(1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].app, "Vantorel");
  EXPECT_EQ(shown[0].summary, "Vantorel");
  EXPECT_EQ(shown[0].body, "Get powers and defeat the chief!");
  EXPECT_EQ(shown[0].icon, std::filesystem::absolute(icons + "/icon_1.png").string());
  // Received while the game runs: remembered, and set up again at the next start.
  EXPECT_EQ(pref("previous"), shown[0].id);
  EXPECT_EQ(pref("notscheduled"), 0);

  // Four hours on, the next one takes the remembered one off the server's list.
  later(4 * kHour);
  shown = waitForShown(2);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(pref("previous"), 0);
  EXPECT_EQ(displayedByServer(), 1);
  EXPECT_NE(run("dunstctl history").find("\"data\" : " + std::to_string(shown[0].id)),
            std::string::npos)
      << "the first reminder is not among the closed ones";
  EXPECT_EQ(logs.countContaining("Notifications are off"), 0);
}

TEST_F(Desktop, ASecondStartSchedulesNothingAndAReminderDueWhileClosedIsShownOnce) {
  startGame();
  EXPECT_EQ(logs.countContaining("Android notification created"), 1);
  // A new run an hour later: the reminder is pending, so the set-up is skipped.
  now += kHour;
  startGame();
  EXPECT_EQ(logs.countContaining("Android notification created"), 1);
  auto pending = eng::Services::notifications().pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].notification.fireTime, kNow + 4 * kHour);

  // The game closed for two days: the next start shows the reminder once, not twelve times.
  now += 48 * kHour;
  startGame();
  engine.frame(0.02);
  EXPECT_EQ(waitForShown(1).size(), 1u);
  usleep(200'000);
  EXPECT_EQ(shownByServer().size(), 1u);
}

// A bus without a notification server (and, below, no bus at all): one line, and the game and the
// reminder's schedule go on.
TEST_F(Desktop, NoServerOrNoBusIsOneLineAndTheGameGoesOn) {
  for (bool bus : {true, false}) {
    logs.clear();
    if (!bus) setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vantorel-bus", 1);
    std::filesystem::remove(store);
    eng::storage::Preferences::shared().deleteKey("notscheduled");
    startGame();
    for (int i = 1; i <= 3; ++i) later(4 * kHour);
    EXPECT_EQ(logs.countContaining("Notifications are off: "), 1) << (bus ? "no server" : "no bus");
    ASSERT_EQ(eng::Services::notifications().pending().size(), 1u);
    EXPECT_GT(eng::Services::notifications().pending()[0].notification.fireTime, now);
  }
}

// Linux has no share sheet: the text goes to the clipboard, which X serves from the game's window
// while the game pumps its events.
TEST(DesktopShare, TheTextReachesOtherProgramsThroughTheClipboard) {
  if (!under("dunst")) GTEST_SKIP() << "needs the X server that tests/cli/desktop_services.sh starts";
  eng::setLogToStderr(false);
  eng::LogCapture logs;
  eng::Services::reset();
  setenv("SDL_VIDEODRIVER", "x11", 1);
  eng::Engine engine;
  eng::PlatformConfig config;
  config.width = 180;
  config.height = 320;
  auto platform = eng::Platform::create(config);
  ASSERT_EQ(platform->mode(), eng::PlatformMode::Window) << "no window on the X server";
  eng::installPlatformServices(engine, *platform, {});
  const std::string text = "Play and get higher scores: https://store.vantorel.example/x";
  eng::Services::share().share({"", "These are my high scores", text});
  platform->pumpEvents();  // X hears that the game owns the clipboard before anyone asks it
  auto pasted = std::async(std::launch::async, [] { return run("xclip -o -selection clipboard"); });
  for (int i = 0; i < 500 && pasted.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready; ++i)
    platform->pumpEvents();
  ASSERT_EQ(pasted.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_EQ(pasted.get(), text);
  EXPECT_TRUE(logs.has("Share: Link copied to the clipboard"));
  platform.reset();
  eng::Services::reset();
}

}  // namespace
