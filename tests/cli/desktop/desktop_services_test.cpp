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
#include "eng/ui.h"
#include "game/battle/PlayerScript.h"
#include "game/content/GameResources.h"
#include "game/content/Scenes.h"
#include "game/platform/NotificationIcons.h"
#include "game/replay/RunDirector.h"
#include "game/replay/RunLink.h"
#include "game/services/NotifManager.h"
#include "game/services/ShareButton.h"
#include "support/private_folders.h"

#ifdef VANTOREL_TEST_SD_BUS
#include <systemd/sd-bus.h>

#include <atomic>
#include <thread>
#endif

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
  // Received while the game runs: remembered, and set up again at the next start. What is
  // remembered is the game's own identifier, the same however fast the server answered.
  EXPECT_NE(pref("previous"), 0);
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
  const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string busAddress = address ? address : "";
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
  setenv("DBUS_SESSION_BUS_ADDRESS", busAddress.c_str(), 1);
}

#ifdef VANTOREL_TEST_SD_BUS
// A notification server that takes every call and never answers (a hung desktop service).
class SilentServer {
 public:
  SilentServer() {
    if (int r = sd_bus_open_user(&bus_); r < 0) {
      why_ = "open: " + std::to_string(r);
      return;
    }
    static const sd_bus_vtable kTable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", &SilentServer::take,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("CloseNotification", "u", "", &SilentServer::take,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END};
    if (int r = sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/Notifications",
                                         "org.freedesktop.Notifications", kTable, this);
        r < 0) {
      why_ = "vtable: " + std::to_string(r);
      return;
    }
    if (int r = sd_bus_request_name(bus_, "org.freedesktop.Notifications", 0); r < 0) {
      why_ = "name: " + std::to_string(r);
      return;
    }
    ready_ = true;
    thread_ = std::thread([this] {
      while (!stop_) {
        while (sd_bus_process(bus_, nullptr) > 0) {
        }
        sd_bus_wait(bus_, 20'000);
      }
    });
  }
  ~SilentServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (auto* m : held_) sd_bus_message_unref(m);
    if (bus_) sd_bus_flush_close_unref(bus_);
  }
  bool ready() const { return ready_; }
  const std::string& why() const { return why_; }
  int calls() const { return calls_; }

 private:
  // Keeps the call and sends nothing back: the caller waits until its own time-out.
  static int take(sd_bus_message* m, void* self, sd_bus_error*) {
    auto* s = static_cast<SilentServer*>(self);
    s->held_.push_back(sd_bus_message_ref(m));
    ++s->calls_;
    return 1;
  }
  sd_bus* bus_ = nullptr;
  bool ready_ = false;
  std::string why_;
  std::atomic<bool> stop_{false};
  std::atomic<int> calls_{0};
  std::vector<sd_bus_message*> held_;
  std::thread thread_;
};

// The game thread never waits for the server: show() answers while the call is still unanswered,
// the time-out is one line on the display's own thread, and calls after it are refused at once
// for a while instead of each waiting again.
TEST_F(Desktop, ASilentNoServerHoldsNothingAndIsLeftAloneAfterItsTimeOut) {
  SilentServer server;
  ASSERT_TRUE(server.ready()) << "cannot own the notification service's name on this bus ("
                              << server.why() << ")";
  auto display = eng::makeDbusNotificationDisplay("Vantorel");
  eng::Notification n;
  n.title = "Vantorel";
  n.text = "Get powers and defeat the chief!";
  eng::NotificationChannel channel;
  auto id = display->show(n, channel, "");
  ASSERT_TRUE(id.has_value()) << "show() waited for the server's answer";
  for (int i = 0; i < 300 && server.calls() == 0; ++i) usleep(10'000);
  EXPECT_EQ(server.calls(), 1);
  display->close(*id);  // ours, the server's never came: nothing to send
  // The call's own time-out (two seconds) passes on the display's thread.
  for (int i = 0; i < 400 && logs.countContaining("Notifications are off") == 0; ++i)
    usleep(10'000);
  EXPECT_EQ(logs.countContaining("Notifications are off"), 1);
  EXPECT_FALSE(display->show(n, channel, "").has_value()) << "refused while backing off";
  usleep(100'000);
  EXPECT_EQ(server.calls(), 1) << "nothing sent while backing off";
}
#endif

// What another program pastes from the X clipboard now, asked while the game pumps its events
// (X asks the game's window for it).
std::string pastedFromClipboard(eng::Platform& platform) {
  platform.pumpEvents();  // X hears that the game owns the clipboard before anyone asks it
  auto pasted = std::async(std::launch::async, [] { return run("xclip -o -selection clipboard"); });
  for (int i = 0; i < 500 && pasted.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready; ++i)
    platform.pumpEvents();
  if (pasted.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return "<no answer>";
  return pasted.get();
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

// At a game over in a window: Share leaves the share's text on the clipboard and says so; the
// panel's Copy link then puts the run's link there and says that. What the player is told is on
// the clipboard is what another program pastes.
TEST(DesktopShare, AfterShareAndAfterCopyLinkTheClipboardHoldsWhatThePlayerWasTold) {
  if (!under("dunst")) GTEST_SKIP() << "needs the X server that tests/cli/desktop_services.sh starts";
  eng::setLogToStderr(false);
  eng::LogCapture logs;
  eng::Services::reset();
  setenv("SDL_VIDEODRIVER", "x11", 1);
  eng::Engine engine;
  eng::PlatformConfig config;
  config.width = 270;
  config.height = 480;
  auto platform = eng::Platform::create(config);
  ASSERT_EQ(platform->mode(), eng::PlatformMode::Window) << "no window on the X server";
  platform->install(engine);
  eng::installPlatformServices(engine, *platform, {});
  auto toast = std::make_shared<eng::NullToast>();
  eng::Services::setToast(toast);
  engine.addSystem(std::make_shared<eng::ui::UISystem>());
  auto director = std::make_shared<RunDirector>(engine);
  engine.addSystem(director);
  content::loadResources();
  content::registerScenes(engine);
  engine.loadSceneNow(content::kBattleScene);
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      director->beginFrame(engine);
      engine.frame(1.0 / 60);
      platform->present();
    }
  };
  frames(30);
  eng::GameObject* plane = engine.scene().findWithTag("Player");
  ASSERT_TRUE(plane);
  plane->getComponent<PlayerScript>()->playerHealth = 0;
  plane->getComponent<PlayerScript>()->ReceiveDamage();
  frames(60);
  ASSERT_TRUE(director->lastRecorded()) << "the run was not recorded to its end";
  auto tap = [&](const char* name) {
    eng::GameObject* o = engine.scene().find(name);
    ASSERT_TRUE(o && o->activeInHierarchy()) << name << " is not shown";
    o->getComponent<eng::ui::Button>()->click();
    frames(3);  // the share waits until the frame is drawn
  };

  tap("btnShareScore");
  const std::string shareText =
      ShareButton::ShareText(eng::Services::settings().storeLink());
  EXPECT_EQ(pastedFromClipboard(*platform), shareText);
  ASSERT_FALSE(toast->messages().empty());
  EXPECT_NE(toast->messages().back().find("The text is on the clipboard"), std::string::npos)
      << toast->messages().back();

  tap("btnCopyLink");
  const std::string link = RunLink::linkTo(*director->lastRecorded());
  ASSERT_NE(link.find("#run="), std::string::npos);
  EXPECT_EQ(pastedFromClipboard(*platform), link);
  EXPECT_EQ(toast->messages().back(), "Link to this run copied");

  // Share again: the link gives way to the text, and the message says the text.
  tap("btnShareScore");
  EXPECT_EQ(pastedFromClipboard(*platform), shareText);
  EXPECT_NE(toast->messages().back().find("The text is on the clipboard"), std::string::npos);
  engine.loadSceneNow(content::kMenuScene);
  platform.reset();
  eng::Services::reset();
}

}  // namespace

// The share's window asks OpenGL in a copy of this program at its first start; that copy must
// only answer, not run the tests again.
int main(int argc, char** argv) {
  eng::Platform::answerOpenGlProbe();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
