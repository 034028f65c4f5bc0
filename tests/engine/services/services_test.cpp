// The platform services that work without a device: reminders kept in a file and shown when due,
// the web-address opener, the desktop's stand-in for a share sheet and its on-screen messages.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "eng/engine.h"
#include "eng/graphics.h"
#include "eng/log.h"
#include "eng/platform.h"
#include "eng/platform_services.h"
#include "eng/services.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kHour = 3600;

// A notification list that records what it was asked to show and close; `down` stands for a
// device with no notification server.
struct RecordingDisplay final : eng::NotificationDisplay {
  struct Shown {
    int id;
    std::string title, icon;
  };
  std::vector<Shown> shown;
  std::vector<int> closed;
  bool down = false;
  int nextId = 100;

  std::optional<int> show(const eng::Notification& n, const eng::NotificationChannel&,
                          const std::string& icon) override {
    if (down) return std::nullopt;
    shown.push_back({nextId, n.title, icon});
    return nextId++;
  }
  void close(int id) override { closed.push_back(id); }
};

struct TempDir {
  std::string path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "vantorel-services-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Reminders : ::testing::Test {
  TempDir dir;
  std::string store = dir.path + "/reminders.txt";
  std::string icons = dir.path + "/icons";
  std::shared_ptr<RecordingDisplay> display = std::make_shared<RecordingDisplay>();
  eng::LogCapture logs;
  std::vector<int> received;

  Reminders() { eng::setLogToStderr(false); }

  std::unique_ptr<eng::ScheduledNotifications> open() {
    auto s = std::make_unique<eng::ScheduledNotifications>(store, icons, display);
    s->setReceivedHandler([this](const eng::ReceivedNotification& r) { received.push_back(r.id); });
    return s;
  }

  static eng::Notification reminder(int64_t fireTime, int64_t repeat) {
    return {"Title\twith a tab", "Line one\nline two \\ end", fireTime, repeat, "icon_1", ""};
  }
};

TEST_F(Reminders, SchedulesSurviveARestartWithEveryTextIntact) {
  const int64_t t0 = 1'800'000'000;
  {
    auto s = open();
    eng::NotificationChannel channel;
    channel.id = "default_channel";
    s->registerChannel(channel);
    s->send(reminder(t0 + 4 * kHour, 4 * kHour), "default_channel");
    s->send(reminder(t0 + kHour, 0), "other");
  }
  auto again = open();
  auto pending = again->pending();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].channel, "default_channel");
  EXPECT_EQ(pending[0].notification.title, "Title\twith a tab");
  EXPECT_EQ(pending[0].notification.text, "Line one\nline two \\ end");
  EXPECT_EQ(pending[0].notification.fireTime, t0 + 4 * kHour);
  EXPECT_EQ(pending[0].notification.repeatInterval, 4 * kHour);
  EXPECT_EQ(pending[0].notification.largeIcon, "icon_1");
  // New schedules never reuse an identifier read back from the file.
  EXPECT_GT(again->send(reminder(t0, 0), "x"), std::max(pending[0].id, pending[1].id));

  // Dropping a channel's schedules is kept too.
  again->cancelScheduled("default_channel");
  EXPECT_EQ(open()->pending().size(), 2u);
  for (const auto& p : open()->pending()) EXPECT_NE(p.channel, "default_channel");
  EXPECT_TRUE(logs.lines().empty());
}

TEST_F(Reminders, DueRemindersAreShownOnceAndRepeatOnlyAhead) {
  const int64_t t0 = 1'800'000'000;
  fs::create_directories(icons);
  std::ofstream(icons + "/icon_1.png") << "png";
  auto s = open();
  s->send(reminder(t0 + 4 * kHour, 4 * kHour), "default_channel");
  s->send(reminder(t0 + kHour, 0), "once");

  s->poll(t0 + kHour - 1);
  EXPECT_TRUE(display->shown.empty());

  // The one-off falls due and is gone; the repeating one is not due yet.
  s->poll(t0 + kHour);
  ASSERT_EQ(display->shown.size(), 1u);
  EXPECT_EQ(s->pending().size(), 1u);
  EXPECT_EQ(display->shown[0].icon, fs::absolute(icons + "/icon_1.png").string());

  // Three days later (the game was closed): shown once, not once per missed 4 hours, and the next
  // showing is the first one still ahead on the original 4-hour grid.
  const int64_t later = t0 + 72 * kHour + 10;
  s->poll(later);
  ASSERT_EQ(display->shown.size(), 2u);
  s->poll(later);
  EXPECT_EQ(display->shown.size(), 2u);
  const int64_t next = s->pending()[0].notification.fireTime;
  EXPECT_GT(next, later);
  EXPECT_LE(next, later + 4 * kHour);
  EXPECT_EQ((next - t0) % (4 * kHour), 0);
  EXPECT_EQ(open()->pending()[0].notification.fireTime, next) << "the advance was not kept";

  // The handler hears of each showing once, and closing it closes the display's notification.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_NE(received[0], received[1]);
  s->remove(received[0]);
  EXPECT_EQ(display->closed, std::vector<int>{display->shown[0].id});
}

// The game keeps the identifier of a received reminder across runs and hands it back at the next
// receipt, while the display's numbers start again with each run: the earlier run's identifier
// must not close the reminder this run has just shown under the same display number.
TEST_F(Reminders, AnIdentifierFromAnEarlierRunNamesNothingInThisOne) {
  const int64_t t0 = 1'800'000'000;
  int kept = 0;
  {
    auto s = open();
    s->send(reminder(t0, 0), "default_channel");
    s->poll(t0);
    ASSERT_EQ(received.size(), 1u);
    kept = received[0];
  }
  display->nextId = 100;  // a new run's display: its numbers begin where they began before
  auto s = open();
  s->send(reminder(t0 + 1, 0), "default_channel");
  s->poll(t0 + 1);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(display->shown[1].id, display->shown[0].id);
  EXPECT_NE(received[1], kept);
  s->remove(kept);
  EXPECT_TRUE(display->closed.empty()) << "the earlier run's identifier closed this run's reminder";
}

TEST_F(Reminders, WithoutANotificationServerNothingIsReceivedAndTheScheduleGoesOn) {
  display->down = true;
  auto s = open();
  s->send(reminder(1000, 4 * kHour), "default_channel");
  s->poll(1000);
  EXPECT_TRUE(received.empty());
  ASSERT_EQ(s->pending().size(), 1u);
  EXPECT_EQ(s->pending()[0].notification.fireTime, 1000 + 4 * kHour);

  // A missing icon is no failure: the reminder goes without it.
  display->down = false;
  s->poll(1000 + 4 * kHour);
  ASSERT_EQ(display->shown.size(), 1u);
  EXPECT_EQ(display->shown[0].icon, "");
}

TEST_F(Reminders, ADamagedFileLosesOnlyItsDamagedLines) {
  {
    auto s = open();
    s->send(reminder(5000, 0), "a");
    s->send(reminder(6000, 0), "b");
  }
  std::string text = readAll(store);
  text += "3\tc\tnot a time\t0\tt\tx\ticon\t\n";  // a bad field
  text += "4\tc\t7000\t0\tonly six fields\n";
  text += "5\tc\t7000\t0\tt\tbad escape \\q\t\t\n";
  std::ofstream(store, std::ios::binary) << text;
  EXPECT_EQ(open()->pending().size(), 2u);
  EXPECT_EQ(logs.countContaining("3 damaged line(s) skipped"), 1);

  // A file of something else is left alone, as is a folder where the file should be.
  logs.clear();
  std::ofstream(store, std::ios::binary) << "some other program's file\n1\ta\t5\t0\tt\tx\t\t\n";
  EXPECT_TRUE(open()->pending().empty());
  EXPECT_EQ(logs.countContaining("is not one this game wrote"), 1);
  fs::remove(store);
  fs::create_directories(store);
  logs.clear();
  auto s = open();
  EXPECT_EQ(logs.countContaining("could not be read"), 1);
  // Sending still works for this run, and saying it could not be kept is one line.
  EXPECT_GT(s->send(reminder(1, 0), "a"), 0);
  EXPECT_EQ(logs.countContaining("could not be saved"), 1);
}

// One sample line of reminders.txt and what a reader must make of it (tests/data).
struct Sample {
  bool ok;
  std::string why, line;
};

std::vector<Sample> readSamples() {
  std::ifstream in(VANTOREL_TEST_DATA "/reminders_samples.txt", std::ios::binary);
  std::vector<Sample> out;
  for (std::string row; std::getline(in, row);) {
    if (row.empty() || row[0] == '#') continue;
    const size_t tab = row.find('\t');
    const std::string why = row.substr(0, tab);
    out.push_back(
        {why.rfind("ok", 0) == 0, why, tab == std::string::npos ? "" : row.substr(tab + 1)});
  }
  return out;
}

std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> f;
  size_t from = 0;
  for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
    f.push_back(line.substr(from, tab - from));
  f.push_back(line.substr(from));
  return f;
}

TEST_F(Reminders, EverySampleLineIsReadAsTheSamplesSay) {
  const std::vector<Sample> samples = readSamples();
  ASSERT_GT(samples.size(), 20u);
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.why);
    std::ofstream(store, std::ios::binary) << "vantorel-reminders 1\n" << sample.line << "\n";
    logs.clear();
    auto s = open();
    const auto pending = s->pending();
    if (!sample.ok) {
      EXPECT_TRUE(pending.empty());
      EXPECT_EQ(logs.countContaining("1 damaged line(s) skipped"), 1);
      continue;
    }
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_TRUE(logs.lines().empty());
    const auto f = fieldsOf(sample.line);
    EXPECT_EQ(pending[0].id, std::stoll(f[0]));
    EXPECT_EQ(pending[0].notification.fireTime, std::stoll(f[2]));
    EXPECT_EQ(pending[0].notification.repeatInterval, std::stoll(f[3]));
    EXPECT_EQ(pending[0].notification.largeIcon, f[6]);
    // Written back as it was, texts and escapes included.
    s->send(reminder(1, 0), "another");
    EXPECT_NE(readAll(store).find("\n" + sample.line + "\n"), std::string::npos);
  }
}

TEST_F(Reminders, DamagedSamplesAmongGoodOnesCostOneLineAndNothingElse) {
  const std::vector<Sample> samples = readSamples();
  std::string text = "vantorel-reminders 1\n";
  size_t good = 0, damaged = 0;
  for (const Sample& sample : samples) {
    text += sample.line + "\n";
    (sample.ok ? good : damaged)++;
  }
  std::ofstream(store, std::ios::binary) << text;
  auto s = open();
  EXPECT_EQ(s->pending().size(), good);
  ASSERT_EQ(logs.lines().size(), 1u);
  EXPECT_EQ(logs.countContaining(std::to_string(damaged) + " damaged line(s) skipped"), 1);
  // A file that holds the largest identifier still gives new schedules one of their own.
  const int id = s->send(reminder(1, 0), "another");
  EXPECT_GT(id, 0);
  int sharing = 0;
  for (const auto& p : s->pending()) sharing += p.id == id;
  EXPECT_EQ(sharing, 1);
}

// An icon is a name in the icon folder: one that is a path goes nowhere near the file system.
TEST_F(Reminders, AnIconThatIsAPathIsDroppedWithOneLine) {
  fs::create_directories(dir.path + "/secret");
  std::ofstream(dir.path + "/secret/key.png") << "png";
  auto s = open();
  eng::Notification n = reminder(1000, 0);
  n.largeIcon = "../secret/key";
  s->send(n, "default_channel");
  EXPECT_EQ(logs.countContaining("is not an icon's name; it goes without"), 1);
  ASSERT_EQ(s->pending().size(), 1u);
  EXPECT_EQ(s->pending()[0].notification.largeIcon, "");
  s->poll(1000);
  ASSERT_EQ(display->shown.size(), 1u);
  EXPECT_EQ(display->shown[0].icon, "");
}

// The list's identifiers start again with the list, so only what this run showed is closed: the
// identifier the game kept from its last run may be another program's notification by now.
TEST_F(Reminders, OnlyWhatThisRunShowedIsTakenOffTheList) {
  auto s = open();
  s->remove(100);
  EXPECT_TRUE(display->closed.empty()) << "closed a notification this run never showed";
  s->send(reminder(1000, 0), "default_channel");
  s->poll(1000);
  ASSERT_EQ(received.size(), 1u);
  s->remove(received[0]);
  s->remove(received[0]);
  EXPECT_EQ(display->closed, std::vector<int>{display->shown[0].id}) << "closed once, as shown";

  // A restart: the same identifier, kept by the game, names nothing of the new run.
  auto again = open();
  again->remove(received[0]);
  EXPECT_EQ(display->closed.size(), 1u);
}

// The opener is started with the address as its one argument: no shell sees it.
TEST(UrlOpener, StartsTheProgramWithTheAddressAsItIs) {
  TempDir dir;
  eng::setLogToStderr(false);
  eng::LogCapture logs;
  // `touch`, started in the folder, makes a file named after the address it is given.
  const std::string tricky = "file:a b;touch shell-ran $(id) 'c'";
  const fs::path here = fs::current_path();
  fs::current_path(dir.path);
  {
    auto opener = eng::makeSpawnUrlOpener("touch");
    EXPECT_TRUE(opener->open(tricky));
  }  // the opener waits for its children when it goes
  fs::current_path(here);
  EXPECT_TRUE(fs::exists(dir.path + "/" + tricky));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
  EXPECT_TRUE(logs.lines().empty());
}

TEST(UrlOpener, OnlyWebPagesAndFilesAreOpened) {
  eng::setLogToStderr(false);
  eng::LogCapture logs;
  auto opener = eng::makeSpawnUrlOpener("true");
  struct Row {
    const char* address;
    bool opened;
  };
  for (Row row :
       {Row{"https://example.org/privacy", true}, Row{"http://example.org/", true},
        Row{"file:///usr/share/vantorel/privacy.html", true}, Row{"HTTPS://EXAMPLE.ORG/", true},
        Row{"javascript:alert(1)", false}, Row{"ftp://example.org/file", false},
        Row{"mailto:someone@example.org", false}, Row{"smb://server/share", false},
        Row{"steam://run/1", false}, Row{"privacy.html", false},
        Row{" https://example.org/", false}, Row{"--help", false}, Row{"", false}}) {
    SCOPED_TRACE(row.address);
    logs.clear();
    EXPECT_EQ(opener->open(row.address), row.opened);
    EXPECT_EQ(logs.countContaining("Refused to open"), row.opened ? 0 : 1);
  }
}

TEST(UrlOpener, FailuresAreOneErrorLineEachAndALateOneReachesTheCaller) {
  eng::setLogToStderr(false);
  eng::LogCapture logs;
  int told = 0;
  auto missing = eng::makeSpawnUrlOpener("vantorel-no-such-program");
  EXPECT_FALSE(missing->open("https://example.org/", [&] { ++told; }));
  EXPECT_EQ(logs.countContaining("Could not start vantorel-no-such-program"), 1);
  EXPECT_EQ(told, 0) << "the caller hears of this one from open() itself";

  // An opener that starts but fails (no browser) is heard of at a later poll, on this thread.
  logs.clear();
  auto failing = eng::makeSpawnUrlOpener("false");
  ASSERT_TRUE(failing->open("https://example.org/", [&] { ++told; }));
  for (int i = 0; i < 500 && told == 0; ++i) {
    usleep(10'000);
    failing->poll();
  }
  EXPECT_EQ(told, 1);
  EXPECT_EQ(logs.countContaining("false could not open the address (status 1)"), 1);
  failing->poll();
  EXPECT_EQ(told, 1);

  // One that succeeds tells nobody; one still running when the opener goes is only logged.
  auto fine = eng::makeSpawnUrlOpener("true");
  ASSERT_TRUE(fine->open("https://example.org/", [&] { ++told; }));
  {
    auto closing = eng::makeSpawnUrlOpener("false");
    ASSERT_TRUE(closing->open("https://example.org/", [&] { ++told; }));
  }
  for (int i = 0; i < 50; ++i) fine->poll(), usleep(2'000);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(logs.countContaining("could not open the address"), 2);
}

TEST(DesktopShare, TheTextGoesToTheClipboardAndTheMessageSaysWhereThePictureIs) {
  eng::setLogToStderr(false);
  eng::Services::reset();
  auto clipboard = std::make_shared<eng::NullClipboard>();
  auto toast = std::make_shared<eng::NullToast>();
  eng::Services::setClipboard(clipboard);
  eng::Services::setToast(toast);
  auto share = eng::makeDesktopShare();

  struct Row {
    const char* file;
    bool clipboardFails;
    const char* message;
  };
  for (Row row : {Row{"/cache/sharedImage.png", false,
                      "Picture saved to /cache/sharedImage.png\nThe text is on the clipboard"},
                  Row{"/cache/sharedImage.png", true,
                      "Picture saved to /cache/sharedImage.png\nThe text could not be copied"},
                  Row{"", false, "Link copied to the clipboard"},
                  Row{"", true, "The link could not be copied"}}) {
    clipboard->fails = row.clipboardFails;
    share->share({row.file, "subject", "the text"});
    ASSERT_FALSE(toast->messages().empty());
    EXPECT_EQ(toast->messages().back(), row.message);
  }
  EXPECT_EQ(clipboard->text(), "the text");
  eng::Services::reset();
}

// SDL without a clipboard of the system's (the dummy driver of headless runs) keeps the text to
// itself: nothing else can paste it, so the share says the link could not be copied.
TEST(DesktopShare, ACopyNothingElseCanPasteIsNoCopy) {
  eng::setLogToStderr(false);
  eng::LogCapture logs;
  eng::Services::reset();
  auto toast = std::make_shared<eng::NullToast>();
  eng::Services::setToast(toast);
  eng::Services::setClipboard(eng::makeSdlClipboard());
  auto share = eng::makeDesktopShare();

  share->share({"", "subject", "the text"});  // no window at all
  ASSERT_EQ(toast->messages().size(), 1u);
  EXPECT_EQ(toast->messages().back(), "The link could not be copied");

  setenv("SDL_VIDEODRIVER", "dummy", 1);
  {
    eng::Engine engine;
    auto platform = eng::Platform::create({});
    ASSERT_EQ(platform->videoDriver(), "dummy");
    share->share({"", "subject", "the text"});
    share->share({"/cache/sharedImage.png", "subject", "the text"});
  }
  ASSERT_EQ(toast->messages().size(), 3u);
  EXPECT_EQ(toast->messages()[1], "The link could not be copied");
  EXPECT_EQ(toast->messages()[2],
            "Picture saved to /cache/sharedImage.png\nThe text could not be copied");
  EXPECT_EQ(logs.count("No clipboard with the dummy video driver"), 2);
  eng::Services::reset();
}

}  // namespace

namespace {

// A message too long for one line is broken into lines inside the view, and it is drawn over the
// interface, whichever joined the renderer first.
TEST(OverlayToast, LongMessagesWrapInsideTheViewOverTheInterface) {
  eng::LogCapture logs;
  eng::Engine engine;
  auto render = eng::RenderSystem::offscreen(270, 480);
  engine.addSystem(render);
  engine.registerScene(0, "s", [](eng::Scene&) {});
  engine.loadSceneNow(0);
  auto toast = eng::makeOverlayToast(*render);
  // The interface joins later and paints the whole view.
  render->addOverlay([](eng::Graphics& g) { g.fillRect({0, 0, 270, 480}, {0, 0.6f, 0, 1}); });
  toast->show("Collect more stars to get this item, then come back to the shop and buy it.");
  engine.run(1);
  const eng::PixelBuffer px = render->readPixels(true);
  // The message's frame: its gold edge, found row by row.
  int left = 270, right = -1, top = 480, bottom = -1;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 270; ++x) {
      const auto p = px.at(x, y);
      if (p.r > 200 && p.g > 150 && p.b < 140) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
  ASSERT_GE(right, 0) << "no message over the interface";
  EXPECT_GE(left, 3);
  EXPECT_LE(right, 266);
  // 480 * 0.024 = 11.5-pixel text: more than two lines' height means it wrapped.
  EXPECT_GT(bottom - top, 2 * 14) << "one line, clipped at both ends";
  EXPECT_LT(bottom, 480);
}

}  // namespace
