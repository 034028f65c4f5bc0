#include "eng/storage/preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <random>
#include <thread>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "eng/log.h"
#include "support/file_size_limit.h"
#include "support/kill_while_saving.h"

namespace fs = std::filesystem;
using eng::storage::Preferences;

namespace {

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vantorel-prefs-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    path_ = dir_ + "/prefs.txt";
    eng::setLogToStderr(false);
  }
  void TearDown() override {
    eng::setLogToStderr(true);
    fs::remove_all(dir_);
  }
  void writeRaw(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }

  std::string dir_;
  std::string path_;
};

TEST_F(PreferencesTest, OddKeysAndTextsRoundTrip) {
  const std::vector<std::string> texts = {
      "",
      "plain",
      "tab\there",
      "line\nbreak\r\n",
      "back\\slash\\t\\x41",
      std::string("nul\0byte", 8),
      "\x01\x1f\x7f\xff\xfe",
      "ñandú ☃ 漢字",
      "# looks like a comment",
      "\\",
      " spaces at the ends ",
  };
  {
    Preferences prefs(path_);
    for (size_t i = 0; i < texts.size(); ++i) {
      prefs.setString(texts[i], texts[(i + 1) % texts.size()]);
      prefs.setInt("int " + texts[i], int32_t(i) - 5);
    }
    prefs.setInt("min", INT32_MIN);
    prefs.setInt("max", INT32_MAX);
    ASSERT_TRUE(prefs.save());
    EXPECT_FALSE(prefs.hasUnsavedChanges());
  }
  eng::LogCapture log;
  Preferences reread(path_);
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(reread.getString(texts[i], "absent"), texts[(i + 1) % texts.size()]) << i;
    EXPECT_EQ(reread.getInt("int " + texts[i], 99), int32_t(i) - 5) << i;
  }
  EXPECT_EQ(reread.getInt("min"), INT32_MIN);
  EXPECT_EQ(reread.getInt("max"), INT32_MAX);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(PreferencesTest, KeysHoldOneValueOfOneKind) {
  Preferences prefs(path_);
  EXPECT_FALSE(prefs.hasKey("bullet1"));
  EXPECT_EQ(prefs.getInt("bullet1", 7), 7);

  prefs.setInt("bullet1", 1);
  EXPECT_EQ(prefs.getString("bullet1", "fallback"), "fallback");
  prefs.setString("bullet1", "now text");
  EXPECT_EQ(prefs.getInt("bullet1", -1), -1);
  EXPECT_EQ(prefs.getString("bullet1"), "now text");

  prefs.deleteKey("bullet1");
  EXPECT_FALSE(prefs.hasKey("bullet1"));
  ASSERT_TRUE(prefs.save());
  EXPECT_FALSE(Preferences(path_).hasKey("bullet1"));
}

TEST_F(PreferencesTest, DamagedFileKeepsWhatItCanRead) {
  writeRaw(
      "# vantorel preferences\n"
      "i\tgood int\t42\n"
      "i\tnot a number\t4x2\n"
      "i\ttoo big\t2147483648\n"
      "s\tbad escape\t\\q\n"
      "s\tcut escape\t\\x4\n"
      "s\textra field\ta\tb\n"
      "z\tunknown kind\t1\n"
      "no tabs at all\n"
      "\n"
      "s\tgood text\tyes\\tno\r\n"
      "\xff\xfe garbage \x01\n"
      "i\tlast\t-7");  // no final line end: cut short, however whole it looks
  eng::LogCapture log;
  Preferences prefs(path_);

  EXPECT_EQ(prefs.getInt("good int"), 42);
  EXPECT_EQ(prefs.getString("good text"), "yes\tno");
  for (const char* key : {"not a number", "too big", "bad escape", "cut escape", "extra field",
                          "unknown kind", "last"})
    EXPECT_FALSE(prefs.hasKey(key)) << key;
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Error);
  EXPECT_NE(log.lines()[0].text.find(path_), std::string::npos);

  // The next save writes only what was kept, and the file reads cleanly again.
  ASSERT_TRUE(prefs.save());
  log.clear();
  EXPECT_EQ(Preferences(path_).getInt("good int"), 42);
  EXPECT_TRUE(log.lines().empty());
}

// Stores opened on one file at different times (two games, or a copy read long ago) each change
// only their own keys: none undoes another's, and each sees the others' keys after its save.
TEST_F(PreferencesTest, StoresSharingAFileKeepEachOthersKeys) {
  writeRaw("# vantorel preferences\ni\tbullet3\t1\ns\tLastChestOpened\t100\n");
  Preferences first(path_);
  Preferences second(path_);  // as old as the first

  first.setInt("bullet1", 1);
  ASSERT_TRUE(first.save());
  second.setString("LastChestOpened", "200");
  second.deleteKey("bullet3");
  ASSERT_TRUE(second.save());
  EXPECT_EQ(second.getInt("bullet1"), 1) << "a save shows what the other store wrote";
  first.setInt("bullet2", 1);
  EXPECT_EQ(first.getString("LastChestOpened"), "100") << "not read again before a save";
  first.reload();
  EXPECT_EQ(first.getString("LastChestOpened"), "200");
  EXPECT_EQ(first.getInt("bullet2"), 1) << "an unsaved change stays on top of a reload";
  ASSERT_TRUE(first.save());

  Preferences stored(path_);
  EXPECT_EQ(stored.getInt("bullet1"), 1);
  EXPECT_EQ(stored.getInt("bullet2"), 1);
  EXPECT_EQ(stored.getString("LastChestOpened"), "200");
  EXPECT_FALSE(stored.hasKey("bullet3")) << "the old copy did not bring the deleted key back";
}

// Two processes saving different keys at the same moments keep every key of both.
TEST_F(PreferencesTest, TwoProcessesSavingAtOnceLoseNothing) {
  constexpr int kKeys = 60;
  auto writer = [&](char who) {
    Preferences prefs(path_);
    for (int i = 0; i < kKeys; ++i) {
      prefs.setInt(std::string(1, who) + std::to_string(i), i);
      if (!prefs.save()) _exit(1);
    }
    _exit(0);
  };
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) writer(c == 0 ? 'a' : 'b');
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  Preferences stored(path_);
  int missing = 0;
  for (char who : {'a', 'b'})
    for (int i = 0; i < kKeys; ++i)
      if (stored.getInt(std::string(1, who) + std::to_string(i), -1) != i) ++missing;
  EXPECT_EQ(missing, 0);
}

// A damaged file is kept aside whole before anything rewrites it, with one error line naming both
// files; what could be read is kept, the file is written again cleanly, and the player's notice
// comes once.
TEST_F(PreferencesTest, DamagedFileIsKeptAsideAndReportedOnce) {
  std::mt19937 random(77);
  std::string noise(300, '\0');
  for (char& c : noise) c = char(random() & 0xff);
  struct Case {
    const char* what;
    std::string bytes;
    bool bulletKept;  // "bullet1" survives
  };
  const std::vector<Case> cases = {
      {"cut off in a line", "# vantorel preferences\ni\tbullet1\t1\ns\tLastChestOp", true},
      // The value still parses, as a time far earlier than the one written.
      {"cut off in a value", "# vantorel preferences\ni\tbullet1\t1\ns\tLastChestOpened\t6388",
       true},
      {"random bytes", noise, false},
      {"one byte", "\x9c", false},
      {"emptied", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    writeRaw(c.bytes);
    eng::LogCapture log;
    Preferences prefs(path_);

    ASSERT_FALSE(prefs.damagedCopy().empty());
    EXPECT_EQ(prefs.damagedCopy().rfind(path_ + ".damaged-", 0), 0u) << prefs.damagedCopy();
    std::ifstream kept(prefs.damagedCopy(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.bytes);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find(path_ + " "), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find(prefs.damagedCopy()), std::string::npos);
    EXPECT_EQ(prefs.getInt("bullet1"), c.bulletKept ? 1 : 0);
    EXPECT_FALSE(prefs.hasKey("LastChestOpened"));
    EXPECT_EQ(prefs.lostValue("LastChestOpened"),
              c.bytes.find("LastChestOpened\t") != std::string::npos)
        << "a key read in a damaged line";
    EXPECT_TRUE(prefs.takeDamageNotice());
    EXPECT_FALSE(prefs.takeDamageNotice()) << "told once";

    // The file was written again at once: the next start reads it cleanly and keeps no copy.
    log.clear();
    prefs.setInt("bullet2", 1);
    ASSERT_TRUE(prefs.save());
    Preferences next(path_);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(next.takeDamageNotice());
    EXPECT_EQ(next.getInt("bullet1"), c.bulletKept ? 1 : 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 2) << "the file and one copy";
  }
}

// A later damage is kept beside the earlier one, never over it, even within the same second.
TEST_F(PreferencesTest, EachDamageGetsACopyOfItsOwn) {
  eng::LogCapture log;
  std::vector<std::string> copies;
  for (const char* bytes : {"first damage", "second damage", "third damage"}) {
    writeRaw(bytes);
    Preferences prefs(path_);
    copies.push_back(prefs.damagedCopy());
  }
  EXPECT_EQ(std::set<std::string>(copies.begin(), copies.end()).size(), 3u);
  std::ifstream first(copies[0], std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "first damage");
  EXPECT_EQ(log.lines().size(), 3u);
}

// A damaged file that cannot be copied (the disk is full) is not written over, however small
// the rewrite would be: the changes wait, and go in once the copy can be made.
TEST_F(PreferencesTest, ADamagedFileThatCannotBeKeptAsideIsNotRewritten) {
  const std::string damaged = "# vantorel preferences\ni\tbullet1\t1\n" + std::string(300, '?') +
                              "\ns\tLastChestOpened\t63880000000000000\n";
  writeRaw(damaged);
  eng::LogCapture log;
  {
    // Room for the rewrite, not for the copy.
    std::optional<test_support::FileSizeLimit> limit(std::in_place, 100);
    Preferences prefs(path_);
    EXPECT_TRUE(prefs.damagedCopy().empty());
    EXPECT_TRUE(prefs.takeDamageNotice()) << "the player hears of it even without a copy";
    EXPECT_EQ(prefs.getInt("bullet1"), 1) << "what could be read is used";
    prefs.setInt("bullet2", 1);
    EXPECT_FALSE(prefs.save());
    EXPECT_TRUE(prefs.hasUnsavedChanges());
    std::ifstream in(path_, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1) << "no copy cut short is left";
    EXPECT_GE(log.countContaining("could not be kept aside"), 1);

    // With room again, the next save keeps the copy first, then writes.
    limit.reset();
    ASSERT_TRUE(prefs.save());
    ASSERT_FALSE(prefs.damagedCopy().empty());
    std::ifstream kept(prefs.damagedCopy(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);
  }
  Preferences next(path_);
  EXPECT_EQ(next.getInt("bullet1"), 1);
  EXPECT_EQ(next.getInt("bullet2"), 1);
}

// The file is a link to a private file elsewhere: its damaged copy is no more open than it.
TEST_F(PreferencesTest, TheCopyOfAPrivateFileStaysPrivate) {
  const std::string elsewhere = dir_ + "/private";
  std::ofstream(elsewhere, std::ios::binary) << "not preferences at all";
  ASSERT_EQ(::chmod(elsewhere.c_str(), 0600), 0);
  ASSERT_EQ(::symlink(elsewhere.c_str(), path_.c_str()), 0);
  eng::LogCapture log;
  Preferences prefs(path_);
  ASSERT_FALSE(prefs.damagedCopy().empty());
  struct stat info {};
  ASSERT_EQ(::stat(prefs.damagedCopy().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// What is not a regular file is refused at once with one line (a FIFO would hold the game before
// its first frame), and the store starts empty.
TEST_F(PreferencesTest, AFifoIsRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
  eng::LogCapture log;
  // On a thread of its own, left behind if it hangs, so a hang fails the test instead of holding it.
  auto answer = std::make_shared<std::promise<int>>();
  std::future<int> reading = answer->get_future();
  std::thread([answer, path = path_] { answer->set_value(Preferences(path).getInt("bullet1", 7)); })
      .detach();
  ASSERT_EQ(reading.wait_for(std::chrono::seconds(10)), std::future_status::ready)
      << "opening the FIFO waits for a writer";
  EXPECT_EQ(reading.get(), 7);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("not a regular file"), std::string::npos) << log.lines()[0].text;
}

TEST_F(PreferencesTest, UnusableFileGivesDefaultsAndSaveReportsFailure) {
  fs::create_directory(path_);  // A folder where the file should be.
  eng::LogCapture log;
  Preferences prefs(path_);
  EXPECT_EQ(prefs.getInt("LastChestOpened", 3), 3);
  EXPECT_EQ(log.lines().size(), 1u);

  prefs.setInt("LastChestOpened", 5);
  EXPECT_FALSE(prefs.save());
  EXPECT_TRUE(prefs.hasUnsavedChanges());
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(prefs.getInt("LastChestOpened"), 5);
}

// A child saves in a loop and is killed at random moments: the file always reads whole, with no
// damaged entry, holding the last save finished or the one before it. VANTOREL_KILL_ROUNDS sets
// the number of kills.
TEST_F(PreferencesTest, KillDuringSaveLeavesAWholeFile) {
  const int rounds = test_support::killRounds();
  // Every save is recognisable: its text follows from its number, and its length varies.
  auto textFor = [](int32_t n) { return std::string(size_t(n % 700), char('a' + n % 26)); };
  auto saveAs = [&](int32_t n) {
    Preferences prefs(path_);
    prefs.setInt("n", n);
    prefs.setString("text", textFor(n));
    prefs.setInt("LastChestOpened", -n);
    return prefs.save();
  };
  ASSERT_TRUE(saveAs(0));

  std::mt19937 random(20240612);
  int32_t previous = 0;
  for (int round = 1; round <= rounds; ++round) {
    ASSERT_NO_FATAL_FAILURE(test_support::killWhileSaving(round, random, saveAs));

    eng::LogCapture log;
    Preferences prefs(path_);
    const int32_t n = prefs.getInt("n", -1);
    ASSERT_TRUE(log.lines().empty()) << "round " << round << ": " << log.lines()[0].text;
    ASSERT_GE(n, round * 100000) << "the round's first save was lost";
    EXPECT_EQ(prefs.getString("text"), textFor(n));
    EXPECT_EQ(prefs.getInt("LastChestOpened"), -n);
    EXPECT_GT(n, previous);
    previous = n;
  }
  // What the killed writers left beside the file goes with the next save.
  ASSERT_TRUE(saveAs(1));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1);
}

}  // namespace
