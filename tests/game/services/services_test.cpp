// The reminder, the share buttons and the privacy link on the engine's null providers: what the
// game hands to each service, the preferences it keeps, and every failure as one line and a
// message, with the game going on.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "eng/device.h"
#include "eng/engine.h"
#include "eng/log.h"
#include "eng/platform_services.h"
#include "eng/render.h"
#include "eng/services.h"
#include "eng/storage/folders.h"
#include "eng/storage/preferences.h"
#include "game/services/GameIdentity.h"
#include "game/services/NotifManager.h"
#include "game/services/OpenPrivacyPolicy.h"
#include "game/services/ShareAppButton.h"
#include "game/services/ShareButton.h"
#include "support/private_folders.h"

namespace fs = std::filesystem;

namespace {

// One object for the whole program, so the folders outlast each fixture. The failure test puts its
// blocking file in root and points the cache variable back at cache() afterwards.
test_support::PrivateFolders folders;

// Times are in seconds. A reminder set at kNow for 4 hours ahead is therefore due at 1,800,000,000
// + 14,400 = 1,800,014,400.
constexpr int64_t kNow = 1'800'000'000;
constexpr int64_t kHour = 3600;
const std::string kLink = "https://store.vantorel.example/store/apps/details?id=";
const std::string kText = "Play and get higher scores: " + kLink + "com.vantorel.game";

// Gives every test an engine with one object to hang components on, recording providers and a
// clock that stands still. Inside this namespace the plain name Services means this fixture, so
// the engine's class has to be written as eng::Services.
struct Services : ::testing::Test {
  eng::Engine engine;
  eng::LogCapture logs;
  std::shared_ptr<eng::NullNotifications> notifications = std::make_shared<eng::NullNotifications>();
  std::shared_ptr<eng::NullShare> share = std::make_shared<eng::NullShare>();
  std::shared_ptr<eng::NullToast> toast = std::make_shared<eng::NullToast>();
  std::shared_ptr<eng::NullScreenCapture> capture = std::make_shared<eng::NullScreenCapture>();
  eng::GameObject* holder = nullptr;

  Services() {
    eng::setLogToStderr(false);
    // The reset comes before the identity and the providers, because it would discard them if it
    // ran later.
    eng::Services::reset();
    GameIdentity::apply();
    eng::Services::setNotifications(notifications);
    eng::Services::setShare(share);
    eng::Services::setToast(toast);
    eng::Services::setScreenCapture(capture);
    eng::WallClock::set([] { return kNow; });
    // Both keys outlive a test in the shared store, so each test starts without a scheduled mark
    // or a previous reminder.
    auto& prefs = eng::storage::Preferences::shared();
    prefs.deleteKey("notscheduled");
    prefs.deleteKey("previous");
    engine.addSystem(std::make_shared<eng::ServicesSystem>());
    // The builder runs again at each load and points holder at the new object. Component pointers
    // taken before a reload must not be used after it.
    engine.registerScene(0, "menu", [this](eng::Scene& s) { holder = &s.createObject("holder"); });
    engine.loadSceneNow(0);
  }
  ~Services() override { eng::Services::reset(); }

  // A fresh start of the scene that holds the reminder's set-up.
  NotifManager& startMenu() {
    engine.loadSceneNow(0);
    auto* manager = holder->addComponent<NotifManager>();
    // The frame runs before returning, so callers can check the result of the set-up straight
    // away.
    engine.frame(0.02);
    return *manager;
  }
  // Reads the values held in memory. An absent key also reads as 0, so a result of 0 does not tell
  // a deleted key from a stored zero.
  static int pref(const char* key) { return eng::storage::Preferences::shared().getInt(key, 0); }
  // What the next start of the game reads.
  static int storedPref(const char* key) {
    // A separate Preferences object reads the file itself, so a value that was set in memory but
    // not saved does not show up here.
    return eng::storage::Preferences(eng::storage::dataDirectory() + "/prefs.txt").getInt(key, 0);
  }
};

TEST_F(Services, AFreshInstallSchedulesOneReminderAndLaterStartsNothing) {
  startMenu();
  ASSERT_EQ(notifications->channels().size(), 1u);
  const auto& c = notifications->channels()[0];
  EXPECT_EQ(c.id, "default_channel");
  EXPECT_EQ(c.name, "Default Channel");
  EXPECT_EQ(c.description, "Push Notification");
  EXPECT_EQ(c.importance, 4);
  // One check covers four flags and fails as soon as one of them is set.
  EXPECT_FALSE(c.canBypassDnd || c.canShowBadge || c.enableLights || c.enableVibration);
  EXPECT_EQ(c.lockScreenVisibility, 0);
  EXPECT_TRUE(c.vibrationPattern.empty());

  const auto pending = notifications->pending();
  ASSERT_EQ(pending.size(), 1u);
  const auto& p = pending[0];
  EXPECT_EQ(p.channel, "default_channel");
  EXPECT_EQ(p.notification.title, "Vantorel");
  EXPECT_EQ(p.notification.text, "Get powers and defeat the chief!");
  EXPECT_EQ(p.notification.fireTime, kNow + 4 * kHour);
  EXPECT_EQ(p.notification.repeatInterval, 4 * kHour);
  EXPECT_EQ(p.notification.largeIcon, "icon_1");
  EXPECT_EQ(p.notification.smallIcon, "");
  EXPECT_EQ(pref("notscheduled"), 1);
  EXPECT_TRUE(notifications->hasHandler());
  // The line tells when the reminder really fires: 4 hours ahead.
  EXPECT_TRUE(logs.has("Android notification created" + eng::WallClock::localText(kNow + 4 * kHour)));

  // The same scene again (back from a battle) and a new run of the game both leave it alone.
  notifications->setReceivedHandler({});
  // The mark is now 1 and the handler was just emptied. A start that skips the set-up leaves the
  // send and channel counts at one and the handler unset, which the checks below tell apart from a
  // repeated set-up.
  startMenu();
  EXPECT_EQ(storedPref("notscheduled"), 1);
  EXPECT_EQ(notifications->sendCount(), 1);
  EXPECT_EQ(notifications->channels().size(), 1u);
  EXPECT_FALSE(notifications->hasHandler());
}

// Any value but 0 means a reminder is scheduled; a text reads as 0.
TEST_F(Services, AnyNonZeroMarkSkipsTheSetUp) {
  struct Row {
    const char* stored;
    bool setUp;
  };
  for (Row row : {Row{"2", false}, Row{"-1", false}, Row{"2147483647", false}, Row{"0", true},
                  Row{"soon", true}}) {
    SCOPED_TRACE(row.stored);
    auto& prefs = eng::storage::Preferences::shared();
    // The text is stored as a string because std::stoi would throw on it.
    if (std::string(row.stored) == "soon")
      prefs.setString("notscheduled", row.stored);
    else
      prefs.setInt("notscheduled", std::stoi(row.stored));
    // The send count grows over the rows, so each row compares with the count just before its own
    // start: the row "2" expects no increase, the row "0" an increase of 1.
    const int sends = notifications->sendCount();
    notifications->setReceivedHandler({});
    startMenu();
    EXPECT_EQ(notifications->sendCount(), sends + (row.setUp ? 1 : 0));
    EXPECT_EQ(notifications->hasHandler(), row.setUp);
  }
}

TEST_F(Services, ReceivedRemindersAlternateAndTheNextStartReplacesTheSchedule) {
  startMenu();
  // The count belongs to the whole process, so only the difference from this starting value means
  // anything.
  const int vibrations = eng::Device::vibrationCount();

  // Received ones, shown while the game runs, with the identifiers the list gave them.
  struct Row {
    int id;
    int previousAfter;
    std::vector<int> removed;
  };
  // The rows build on each other. Reminder 7 finds no previous one and is remembered. Reminder 8
  // removes 7 and sets previous back to 0. Reminder 9 is then remembered like a first one, and the
  // removed list still holds just 7.
  for (Row row : {Row{7, 7, {}}, Row{8, 0, {7}}, Row{9, 9, {7}}}) {
    NotifManager::OnNotificationReceived({row.id, "default_channel", {}});
    EXPECT_EQ(pref("previous"), row.previousAfter) << "after " << row.id;
    EXPECT_EQ(storedPref("previous"), row.previousAfter) << "kept for the next start";
    EXPECT_EQ(storedPref("notscheduled"), 0) << "kept for the next start";
    EXPECT_EQ(notifications->removed(), row.removed) << "after " << row.id;
    EXPECT_EQ(pref("notscheduled"), 0);
  }
  EXPECT_EQ(eng::Device::vibrationCount(), vibrations + 3);

  // The next start sets everything up again, and the repeating reminder is replaced, not doubled.
  eng::WallClock::set([] { return kNow + kHour; });
  startMenu();
  ASSERT_EQ(notifications->pending().size(), 1u);
  // The set-up runs one hour later, so the new time is kNow + 1 hour + 4 hours. A pending list of
  // one shows that the old entry did not stay beside it.
  EXPECT_EQ(notifications->pending()[0].notification.fireTime, kNow + 5 * kHour);
  EXPECT_EQ(pref("notscheduled"), 1);
}

TEST_F(Services, AReminderFallingDueWhileTheGameRunsReachesTheHandler) {
  startMenu();
  // The clock is moved to exactly the fire time, so this also pins that a reminder counts as due
  // at that second and not only after it.
  eng::WallClock::set([] { return kNow + 4 * kHour; });
  engine.frame(0.02);
  ASSERT_EQ(notifications->shown().size(), 1u);
  EXPECT_EQ(pref("previous"), notifications->shown()[0]);
  EXPECT_EQ(pref("notscheduled"), 0);
  // A later showing takes the first one off the list.
  eng::WallClock::set([] { return kNow + 8 * kHour; });
  engine.frame(0.02);
  // The repeat falls due at kNow + 8 hours. Its handler call removes the remembered first showing
  // and clears previous, so one of the two showings is left.
  EXPECT_EQ(notifications->shown().size(), 1u);
  EXPECT_EQ(pref("previous"), 0);
}

// A file that cannot be opened gives an empty vector, which callers catch by checking the size
// before they index into it.
std::vector<uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// PNG stores its integers with the high byte first: 1080 is the bytes 0, 0, 4, 56, as 4 * 256 +
// 56. The caller must make sure that four bytes exist from at onwards.
uint32_t bigEndian(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The PNG's header: size, 8 bits per channel, colour type 2 (RGB, no alpha), even when the picture
// drawn was half transparent.
TEST_F(Services, ShareScoreSharesThisFramesPictureAsAnOpaquePngOfTheScreensSize) {
  // The screen and the captured picture are changed together, because a picture of another size
  // would be refused.
  eng::Screen::setSize(1080, 1920);
  auto* button = holder->addComponent<ShareButton>();
  const std::string path = eng::storage::cacheDirectory() + "/sharedImage.png";
  std::vector<uint8_t> first;
  for (uint8_t shade : {uint8_t(40), uint8_t(200)}) {
    capture->picture = eng::PixelBuffer(1080, 1920, {shade, 10, 20, 128});
    button->ShareScore();
    // The request may appear only during the frame that follows, so the count is still 0 in the
    // first pass and 1 in the second.
    EXPECT_EQ(share->requests().size(), first.empty() ? 0u : 1u) << "shared before the frame";
    engine.frame(0.02);
    const auto png = fileBytes(path);
    // The PNG signature takes 8 bytes and the header chunk 25, 33 in all. The offsets read below,
    // 16 to 25, lie inside them.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(bigEndian(png, 16), 1080u);
    EXPECT_EQ(bigEndian(png, 20), 1920u);
    EXPECT_EQ(png[24], 8) << "bits per channel";
    EXPECT_EQ(png[25], 2) << "colour type: RGB without alpha";
    // An empty first marks the first pass. Both passes write to the same path, so the second file
    // has to differ in content.
    if (first.empty()) first = png;
    else EXPECT_NE(png, first) << "the second share carries the first picture";
  }
  ASSERT_EQ(share->requests().size(), 2u);
  for (const auto& r : share->requests()) {
    EXPECT_EQ(r.filePath, path);
    EXPECT_EQ(r.subject, "These are my high scores");
    EXPECT_EQ(r.text, kText);
  }
  EXPECT_EQ(logs.count("Sharing app: com.vantorel.game"), 2);
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  // The screen size is global and the fixture does not set it, while the failure test counts on
  // 540 x 960.
  eng::Screen::setSize(540, 960);
}

TEST_F(Services, AFailedCaptureOrSaveSharesNothingAndSaysSo) {
  auto* button = holder->addComponent<ShareButton>();
  struct Row {
    const char* what;
    int width, height;  // of the captured picture (the screen is 540 x 960); 0 for none
    bool blockCache;
    const char* error;
    const char* message;
  };
  for (Row row : {Row{"no picture", 0, 0, false, "Could not capture the screen to share",
                      "The picture could not be taken"},
                  Row{"a picture that is not the screen's size", 960, 540, false,
                      "Could not capture the screen to share", "The picture could not be taken"},
                  Row{"cache folder taken by a file", 540, 960, true,
                      "Could not save the picture to share", "The picture could not be saved"}}) {
    logs.clear();
    capture->picture =
        row.width ? eng::PixelBuffer(row.width, row.height, {1, 2, 3, 255}) : eng::PixelBuffer{};
    const std::string blocked = folders.root + "/blocked";
    if (row.blockCache) {
      // With a plain file where the cache folder should be, the picture cannot be written below
      // that path, so the capture succeeds and the save fails.
      std::ofstream(blocked) << "a file, not a folder";
      setenv("VANTOREL_CACHE_DIR", blocked.c_str(), 1);
    }
    button->ShareScore();
    engine.frame(0.02);
    // The extra frame gives a late share or a repeated error the chance to show before the counts
    // are checked.
    engine.frame(0.02);
    // Restored before the checks, because a failed ASSERT leaves the test at once and would keep
    // the blocked path for later tests.
    setenv("VANTOREL_CACHE_DIR", folders.cache().c_str(), 1);
    EXPECT_TRUE(share->requests().empty()) << row.what;
    EXPECT_EQ(logs.countContaining(row.error), 1) << row.what;
    ASSERT_FALSE(toast->messages().empty()) << row.what;
    // Toast messages pile up over the rows, unlike the log, which is cleared for each one, so only
    // the last message belongs to this row.
    EXPECT_EQ(toast->messages().back(), row.message) << row.what;
    EXPECT_FALSE(logs.has("Sharing app: com.vantorel.game")) << row.what;
  }
}

TEST_F(Services, ShareAppSharesTheSameSubjectAndLinkWithNoPicture) {
  auto* button = holder->addComponent<ShareAppButton>();
  // The method is looked up by its name as text, so renaming it in the class compiles but fails
  // here.
  ASSERT_TRUE(button->callMethod("ShareAppFunction"));
  EXPECT_TRUE(share->requests().empty()) << "shared before the frame was drawn";
  engine.frame(0.02);
  ASSERT_EQ(share->requests().size(), 1u);
  EXPECT_EQ(share->requests()[0].filePath, "");
  EXPECT_EQ(share->requests()[0].subject, "These are my high scores");
  EXPECT_EQ(share->requests()[0].text, kText);
  EXPECT_TRUE(logs.has("Sharing app: com.vantorel.game"));
}

TEST_F(Services, TheStoreAndPrivacySettingsReplaceTheDefaults) {
  // The constructor has already applied the default identity. It is dropped, the variables are
  // set, and only then is the identity applied again, since that is when they are read.
  eng::Services::reset();
  setenv("VANTOREL_STORE_HOST", "apps.example.org", 1);
  setenv("VANTOREL_PACKAGE_ID", "org.example.vantorel", 1);
  setenv("VANTOREL_PRIVACY_URL", "https://example.org/privacy", 1);
  GameIdentity::apply();
  // Cleared right after use, so that the fixtures of later tests apply the defaults again.
  for (const char* v : {"VANTOREL_STORE_HOST", "VANTOREL_PACKAGE_ID", "VANTOREL_PRIVACY_URL"})
    unsetenv(v);
  // The reset above also dropped the recording share provider, so it has to be installed again
  // before the button is used.
  eng::Services::setShare(share);
  auto* shareApp = holder->addComponent<ShareAppButton>();
  EXPECT_EQ(holder->addComponent<OpenPrivacyPolicy>()->url, "https://example.org/privacy");
  shareApp->ShareAppFunction();
  engine.frame(0.02);
  ASSERT_EQ(share->requests().size(), 1u);
  EXPECT_EQ(share->requests()[0].text,
            "Play and get higher scores: https://apps.example.org/store/apps/details?id="
            "org.example.vantorel");
  EXPECT_TRUE(logs.has("Sharing app: org.example.vantorel"));
}

TEST_F(Services, ThePrivacyButtonOpensItsAddressOrSaysItCouldNot) {
  auto opener = std::make_shared<eng::NullUrlOpener>();
  eng::Services::setUrlOpener(opener);
  auto* privacy = holder->addComponent<OpenPrivacyPolicy>();
  EXPECT_EQ(privacy->url, "privacy.html");
  privacy->url = "https://example.org/privacy";
  // Called by name as well, and with an address changed after the component was made: the button
  // uses the url it holds when pressed.
  ASSERT_TRUE(privacy->callMethod("openPrivacyPolicy"));
  EXPECT_EQ(opener->opened(), std::vector<std::string>{"https://example.org/privacy"});
  EXPECT_TRUE(logs.lines().empty());

  // The same opener now refuses the address at once, which must give one error line and one
  // message.
  opener->fails = true;
  privacy->openPrivacyPolicy();
  EXPECT_EQ(logs.count("No se pudo abrir el sitio", eng::LogLevel::Error), 1);
  ASSERT_EQ(toast->messages().size(), 1u);
  engine.frame(0.02);  // the game goes on
}

// On the desktop, xdg-open may take the address and then fail (no browser): the player hears of
// it a frame or more later, even when the button is gone by then.
TEST_F(Services, AnOpenerThatFailsAfterTakingTheAddressIsReportedToo) {
  // The standard command false starts normally and exits with a failure status, so the handover
  // succeeds and the error is known only once the process has ended.
  eng::Services::setUrlOpener(eng::makeSpawnUrlOpener("false"));
  auto* privacy = holder->addComponent<OpenPrivacyPolicy>();
  privacy->url = "https://example.org/privacy";
  privacy->openPrivacyPolicy();
  EXPECT_TRUE(logs.lines().empty()) << "handed over";
  engine.loadSceneNow(0);  // the button goes with its scene
  // The child process ends in real time, which the engine's frame step does not advance. The loop
  // waits 10 ms a round, about 5 seconds at most, and stops as soon as the line is logged.
  for (int i = 0; i < 500 && !logs.has("No se pudo abrir el sitio"); ++i) {
    usleep(10'000);
    engine.frame(0.02);
  }
  EXPECT_EQ(logs.count("No se pudo abrir el sitio", eng::LogLevel::Error), 1);
  ASSERT_EQ(toast->messages().size(), 1u);
  EXPECT_EQ(toast->messages()[0], "The privacy page could not be opened");
  eng::Services::reset();
}

}  // namespace
