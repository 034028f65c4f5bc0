#include "game/progress/SaveSystem.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "allocation_probe.h"
#include "eng/log.h"
#include "eng/storage/files.h"
#include "eng/storage/nrbf.h"
#include "save_fixture.h"
#include "support/kill_while_saving.h"

namespace {

using save_test::readRaw;
using save_test::savePath;
using save_test::writeRaw;
using Scores = std::optional<std::vector<int32_t>>;

class SaveSystemTest : public save_test::SaveFixture {};

// Taking ints lets a list hold values such as 0xff, which would be a narrowing error in a list of
// signed chars. Appending them one by one keeps zero bytes, at which a C string would end.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(char(v));
  return out;
}

// Builds a valid record by hand in which only the library name varies: 40 stars, no scores, level
// 2. The library's id 2 is repeated at the end of the class record to link the two, and the values
// must follow in the order of the members.
std::string someLibraryName(std::string_view library) {
  eng::nrbf::Writer out(1);
  out.binaryLibrary(2, library);
  const std::array<eng::nrbf::MemberInfo, 3> members = {
      {{"stars", eng::nrbf::BinaryType::Primitive},
       {"scores", eng::nrbf::BinaryType::PrimitiveArray},
       {"level", eng::nrbf::BinaryType::Primitive}}};
  out.classWithMembersAndTypes(1, "PlayerData", members, 2);
  out.int32(40);
  out.objectNull();
  out.int32(2);
  return out.finish();
}

TEST_F(SaveSystemTest, ExampleRecordIsWrittenByteForByteAndReadBack) {
  SaveSystem::SavePlayer(7, std::vector<int32_t>{12, 5, 0}, 1);
  std::string file = readRaw(savePath());

  const std::string prefix =
      bytes({0x00, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0, 0, 0x0c, 2, 0, 0, 0});
  ASSERT_GT(file.size(), prefix.size() + 1);
  EXPECT_EQ(file.substr(0, prefix.size()), prefix);
  // Whatever the library's name, it is one length-prefixed string; the rest is fixed.
  size_t nameLength = uint8_t(file[prefix.size()]);
  // The string's length is stored in groups of 7 bits, so a length below 128 takes a single byte.
  // Only then is that byte the whole length, with the name starting right after it.
  ASSERT_LT(nameLength, 128u);
  const std::string rest =
      bytes({0x05, 1, 0, 0, 0, 10}) + "PlayerData" + bytes({3, 0, 0, 0, 5}) + "stars" + bytes({6}) +
      "scores" + bytes({5}) + "level" +
      bytes({0,  7, 0, 8, 8, 8, 2, 0, 0, 0,           // types, library
             7,  0, 0, 0, 9, 3, 0, 0, 0, 1, 0, 0, 0,  // stars, reference to 3, level
             15, 3, 0, 0, 0, 3, 0, 0, 0, 8,           // array 3 of three Int32
             12, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0,     // its entries
             11});                                    // message end
  // The offset skips the fixed start, the one length byte and the name, so the comparison covers
  // everything up to the end of the file.
  EXPECT_EQ(file.substr(prefix.size() + 1 + nameLength), rest);

  eng::LogCapture log;
  std::optional<PlayerData> data = SaveSystem::LoadPlayer();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->stars, 7);
  EXPECT_EQ(data->scores, (std::vector<int32_t>{12, 5, 0}));
  EXPECT_EQ(data->level, 1);
  EXPECT_TRUE(log.has("Datos recuperados"));
}

TEST_F(SaveSystemTest, ScoresOfAnyLengthOrNoneRoundTrip) {
  std::vector<int32_t> many(1000);
  // The values run from -500000 to 7411081, so the long table holds entries of both signs and of
  // different sizes.
  for (size_t i = 0; i < many.size(); ++i) many[i] = int32_t(i * 7919) - 500000;
  const std::vector<Scores> cases = {std::vector<int32_t>{9, 8, 7, 6, 5}, std::vector<int32_t>{},
                                     std::nullopt, many,
                                     std::vector<int32_t>{INT32_MIN, INT32_MAX, -1}};
  for (const Scores& scores : cases) {
    SCOPED_TRACE(scores ? scores->size() : -1);
    SaveSystem::SavePlayer(-3, scores, 1);
    std::optional<PlayerData> data = SaveSystem::LoadPlayer();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->stars, -3);
    // The optionals themselves are compared, so an empty table must come back empty and a missing
    // one missing. Neither may turn into the other.
    EXPECT_EQ(data->scores, scores);
  }
}

TEST_F(SaveSystemTest, AnyLibraryNameIsAccepted) {
  for (std::string_view library : {"", "Assembly-CSharp, Version=0.0.0.0", "ñ", "x"}) {
    writeRaw(savePath(), someLibraryName(library));
    std::optional<PlayerData> data = SaveSystem::LoadPlayer();
    ASSERT_TRUE(data) << library;
    EXPECT_EQ(data->stars, 40);
    EXPECT_FALSE(data->scores);
    EXPECT_EQ(data->level, 2);
  }
  // A length of 1000 needs two bytes of 7 bits each (7 * 128 + 104), so this name covers the
  // longer form of the prefix.
  writeRaw(savePath(), someLibraryName(std::string(1000, 'n')));
  EXPECT_EQ(SaveSystem::LoadPlayer()->stars, 40);
}

TEST_F(SaveSystemTest, SecondWriteLeavesOnlyItsGraph) {
  SaveSystem::SavePlayer(100, std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}, 1);
  SaveSystem::SavePlayer(2, std::vector<int32_t>{9}, 1);
  // The second record is shorter than the first, so comparing the whole file shows that no tail of
  // the old one remains. The directory count below shows that no helper file is left beside it.
  EXPECT_EQ(readRaw(savePath()), SaveSystem::Serialize(2, std::vector<int32_t>{9}, 1));
  EXPECT_EQ(SaveSystem::LoadPlayer()->stars, 2);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(save_test::dataFolder()), {}), 1);
}

TEST_F(SaveSystemTest, FlagsRiseOnEverySuccessfulWrite) {
  eng::LogCapture log;
  SaveSystem::SavePlayer(1, std::vector<int32_t>{0, 0, 0}, 1);
  EXPECT_TRUE(SaveSystem::StarQuantityUpdated);
  EXPECT_TRUE(SaveSystem::StarQuantityUpdated2);

  SaveSystem::StarQuantityUpdated = false;  // One label reloaded, the other not yet.
  SaveSystem::SavePlayer(2, std::vector<int32_t>{0, 0, 0}, 1);
  EXPECT_TRUE(SaveSystem::StarQuantityUpdated);
  EXPECT_TRUE(SaveSystem::StarQuantityUpdated2);
  EXPECT_EQ(log.count("File saved successfully", eng::LogLevel::Info), 2);
}

// The browser's data folder is in memory: a save counts once the page says it stored the writes.
TEST_F(SaveSystemTest, WhereWritesAreKeptLaterASaveCountsOnlyOnceStored) {
  // The destructor runs even when an assertion fails. It first reports all writes as kept, so that
  // no save stays pending for a later test, and then switches the mode off.
  struct KeptLater {
    KeptLater() { eng::storage::setKeptLater(true); }
    ~KeptLater() {
      eng::storage::reportKept(UINT64_MAX, "");
      eng::storage::setKeptLater(false);
    }
  } later;
  eng::LogCapture log;
  SaveSystem::StarQuantityUpdated = SaveSystem::StarQuantityUpdated2 = false;
  const auto saved = [&] { return log.count("File saved successfully", eng::LogLevel::Info); };

  SaveSystem::SavePlayer(1, std::vector<int32_t>{0, 0, 0}, 1);
  // Taken between the two saves, this count covers the writes of the first but not those of the
  // second, so a report that carries it speaks for the first save alone.
  const uint64_t first = eng::storage::writeCount();
  SaveSystem::SavePlayer(2, std::vector<int32_t>{0, 0, 0}, 1);
  EXPECT_EQ(saved(), 0);
  EXPECT_FALSE(SaveSystem::StarQuantityUpdated);

  // A store that took only the first write fails: that one is not stored, and says so once.
  eng::storage::reportKept(first, "this site's storage is full");
  // The same failure is reported twice, but it may be logged only once.
  eng::storage::reportKept(first, "this site's storage is full");
  EXPECT_EQ(log.count("The save was not stored: this site's storage is full", eng::LogLevel::Error), 1);
  EXPECT_EQ(saved(), 0);
  EXPECT_FALSE(SaveSystem::StarQuantityUpdated || SaveSystem::StarQuantityUpdated2);

  // A later store that took both: both count, and the labels reload.
  eng::storage::reportKept(eng::storage::writeCount(), "");
  // An empty message means success. The report covers the latest write, so the first save counts
  // now as well, although an earlier attempt to store it failed.
  EXPECT_EQ(saved(), 2);
  EXPECT_TRUE(SaveSystem::StarQuantityUpdated && SaveSystem::StarQuantityUpdated2);
  eng::storage::reportKept(eng::storage::writeCount(), "");
  EXPECT_EQ(saved(), 2);
  EXPECT_EQ(SaveSystem::LoadPlayer()->stars, 2);
}

TEST_F(SaveSystemTest, FailedWritesAreReportedAndKeepTheOldSave) {
  namespace fs = std::filesystem;
  const std::string old = SaveSystem::Serialize(5, std::vector<int32_t>{3, 2, 1}, 1);
  // 2000 entries of 4 bytes come to 8000 bytes, far above the 1024 allowed below, so the write
  // must break off part-way.
  std::vector<int32_t> big(2000, 4);
  struct Case {
    const char* name;
    std::function<void()> failingSave;
    bool errorLine;   // a part-way failure is logged; a failure to create is only reported
    bool oldRemains;  // whether there was an old save to keep
  };
  std::vector<Case> cases = {
      {"disk limit reached part-way",
       [&] {
         save_test::FileSizeLimit limit(1024);
         SaveSystem::SavePlayer(6, big, 1);
       },
       true, true},
      {"folder standing at the save's path",
       [&] {
         // The old file has to go before a folder can take its name. The inner folder keeps it
         // from being empty, so a file cannot simply be moved over it.
         fs::remove(savePath());
         fs::create_directories(savePath() + "/in-the-way");
         SaveSystem::SavePlayer(6, big, 1);
       },
       true, false},
      {"data folder gone",
       [&] {
         fs::remove_all(save_test::dataFolder());
         SaveSystem::SavePlayer(6, big, 1);
       },
       false, false},
      {"a file where the data folder should be",
       [&] {
         fs::remove_all(save_test::dataFolder());
         save_test::writeRaw(save_test::dataFolder(), "not a folder");
         SaveSystem::SavePlayer(6, big, 1);
       },
       false, false},
  };
  // Permissions do not hold the superuser back, so a read-only folder only fails for others.
  if (geteuid() != 0)
    cases.push_back({"data folder read-only",
                     [&] {
                       // Without the owner's write permission no file can be created or renamed in
                       // the folder, but the old save can still be read for the comparison.
                       fs::permissions(save_test::dataFolder(), fs::perms::owner_write,
                                       fs::perm_options::remove);
                       SaveSystem::SavePlayer(6, big, 1);
                     },
                     false, true});
  // Puts the data folder back as a folder the tests can write into.
  auto restore = [] {
    // A file in the folder's place is removed and lost permissions are given back. A missing
    // folder is left alone, since SetUp creates it.
    const std::string folder = save_test::dataFolder();
    if (fs::is_regular_file(folder)) fs::remove(folder);
    if (fs::is_directory(folder)) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This must come before SetUp, which can neither create the folder where a file stands nor
    // empty a folder it may not write to.
    restore();
    SetUp();
    writeRaw(savePath(), old);
    // The flags start with opposite values, so a failed save that raised or lowered either of
    // them, or both, would be noticed.
    SaveSystem::StarQuantityUpdated = false;
    SaveSystem::StarQuantityUpdated2 = true;
    // The capture begins after the preparations, so the line count below belongs to the failing
    // save alone.
    eng::LogCapture log;

    EXPECT_THROW(c.failingSave(), SaveWriteError);
    EXPECT_FALSE(SaveSystem::StarQuantityUpdated);
    EXPECT_TRUE(SaveSystem::StarQuantityUpdated2);
    EXPECT_FALSE(log.has("File saved successfully"));
    EXPECT_EQ(log.lines().size(), c.errorLine ? 1u : 0u);
    if (c.errorLine && !log.lines().empty()) {
      EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Error);
    }
    if (c.oldRemains) {
      EXPECT_EQ(readRaw(savePath()), old);
      // One entry means that the half-written data was cleared away and only the old save is left.
      EXPECT_EQ(std::distance(fs::directory_iterator(save_test::dataFolder()), {}), 1);
    }
  }
  // The last case leaves the folder unusable, so it is mended here for the tests that follow.
  restore();
  SetUp();
}

TEST_F(SaveSystemTest, MissingFileIsNothingAndIsNotCreated) {
  eng::LogCapture log;
  EXPECT_FALSE(SaveSystem::LoadPlayer());
  EXPECT_EQ(log.count("Save file not found in " + savePath(), eng::LogLevel::Error), 1);
  EXPECT_FALSE(std::filesystem::exists(savePath()));
}

// The copies a damaged save left beside it.
std::vector<std::string> keptAside() {
  std::vector<std::string> copies;
  for (const auto& entry : std::filesystem::directory_iterator(save_test::dataFolder()))
    if (entry.path().filename().string().rfind("thescores.fun.damaged-", 0) == 0)
      copies.push_back(entry.path());
  return copies;
}

// A save that cannot be read is kept aside byte for byte, with one error line naming both files
// and one notice for the player, and then reads as no save, so the next save starts a new file
// instead of every later save failing on it.
TEST_F(SaveSystemTest, DamagedFilesAreKeptAsideAndTheNextSaveStartsANewOne) {
  std::vector<std::string> damaged;
  for (const Scores& scores : {Scores(std::vector<int32_t>{12, 5, 0}), Scores()}) {
    std::string good = SaveSystem::Serialize(7, scores, 1);
    for (size_t cut = 0; cut < good.size(); ++cut) damaged.push_back(good.substr(0, cut));
  }
  for (const std::string& file : damaged) {
    SCOPED_TRACE(std::to_string(file.size()) + " bytes");
    SetUp();
    writeRaw(savePath(), file);
    ASSERT_EQ(::chmod(savePath().c_str(), 0640), 0);
    eng::LogCapture log;
    EXPECT_FALSE(SaveSystem::LoadPlayer());
    const std::vector<std::string> copies = keptAside();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readRaw(copies[0]), file);
    struct stat info {};
    ASSERT_EQ(::stat(copies[0].c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the copy is more open than the save";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find(savePath() + " "), std::string::npos);
    EXPECT_NE(log.lines()[0].text.find(copies[0]), std::string::npos);
    EXPECT_TRUE(SaveSystem::takeDamageNotice());
    EXPECT_FALSE(SaveSystem::takeDamageNotice()) << "told once";

    EXPECT_FALSE(SaveSystem::LoadPlayer()) << "the damage is found again";
    EXPECT_EQ(keptAside().size(), 1u) << "kept twice";
    SaveSystem::SavePlayer(3, std::vector<int32_t>{9, 0, 0}, 1);
    EXPECT_EQ(readRaw(savePath()), SaveSystem::Serialize(3, std::vector<int32_t>{9, 0, 0}, 1));
  }
}

// Without room for the copy (or a file that cannot be read at all) the save is left as it is, and
// the failure is the caller's: nothing may be written over what is not kept.
TEST_F(SaveSystemTest, ASaveThatCannotBeKeptAsideIsARefusalAndStaysUntouched) {
  const std::string file = SaveSystem::Serialize(7, std::vector<int32_t>{12, 5, 0}, 1).substr(0, 100);
  writeRaw(savePath(), file);
  {
    save_test::FileSizeLimit limit(50);
    EXPECT_THROW(SaveSystem::LoadPlayer(), SaveReadError);
  }
  EXPECT_EQ(readRaw(savePath()), file);
  EXPECT_TRUE(keptAside().empty());
  EXPECT_FALSE(SaveSystem::takeDamageNotice());

  std::filesystem::remove(savePath());
  ASSERT_EQ(::mkfifo(savePath().c_str(), 0600), 0);
  EXPECT_THROW(SaveSystem::LoadPlayer(), SaveReadError);
  EXPECT_TRUE(keptAside().empty());
}

TEST_F(SaveSystemTest, RootThatIsNotAPlayerDataFailsAfterReading) {
  const std::array<eng::nrbf::MemberInfo, 3> members = {
      {{"stars", eng::nrbf::BinaryType::Primitive},
       {"scores", eng::nrbf::BinaryType::PrimitiveArray},
       {"level", eng::nrbf::BinaryType::Primitive}}};
  auto classNamed = [&](std::string_view name, size_t memberCount) {
    eng::nrbf::Writer out(1);
    out.binaryLibrary(2, "Lib");
    out.classWithMembersAndTypes(1, name, std::span(members).first(memberCount), 2);
    out.int32(1);
    if (memberCount > 1) out.objectNull();
    if (memberCount > 2) out.int32(1);
    return out.finish();
  };
  eng::nrbf::Writer arrayRoot(3);
  arrayRoot.arraySingleInt32(3, std::vector<int32_t>{7, 1});
  for (const std::string& file :
       {classNamed("Other", 3), classNamed("PlayerData", 2), arrayRoot.finish()}) {
    SetUp();
    writeRaw(savePath(), file);
    eng::LogCapture log;
    EXPECT_FALSE(SaveSystem::LoadPlayer());
    EXPECT_TRUE(log.has("Datos recuperados"));
    EXPECT_EQ(keptAside().size(), 1u);
    SaveSystem::takeDamageNotice();
  }
}

TEST_F(SaveSystemTest, HugeArrayLengthIsRefusedBeforeAllocating) {
  std::string file = SaveSystem::Serialize(7, std::vector<int32_t>{12, 5, 0}, 1);
  // The array's Length sits before its primitive type, three entries and the message end.
  size_t lengthAt = file.size() - 1 - 12 - 1 - 4;
  ASSERT_EQ(file.substr(lengthAt, 4), bytes({3, 0, 0, 0}));
  file.replace(lengthAt, 4, bytes({0x00, 0x94, 0x35, 0x77}));  // 2,000,000,000

  writeRaw(savePath(), file);
  allocation_probe::start();
  EXPECT_FALSE(SaveSystem::LoadPlayer());
  EXPECT_LT(allocation_probe::stop(), 64 * 1024u);
  EXPECT_EQ(keptAside().size(), 1u);
  SaveSystem::takeDamageNotice();
}

// A child saves in a loop and is killed at random moments; the save must always read as a whole
// record, the last one finished before the kill or the one before it. VANTOREL_KILL_ROUNDS sets
// the number of kills (scripts/kill-test asks for many more than a test run can afford).
TEST_F(SaveSystemTest, KillDuringSaveLeavesAWholeRecord) {
  const int rounds = test_support::killRounds();
  // Every record written here is recognisable: its length and entries follow from its stars.
  auto recordFor = [](int32_t stars) { return std::vector<int32_t>(3 + stars % 61, stars); };
  SaveSystem::SavePlayer(0, recordFor(0), 1);

  // The fixed seed gives the same sequence of random numbers on every run.
  std::mt19937 random(20240611);
  int32_t previous = 0;
  for (int round = 1; round <= rounds; ++round) {
    // A fatal failure inside the helper would only return from the helper, so this check ends the
    // test instead of letting it go on to judge the save.
    ASSERT_NO_FATAL_FAILURE(test_support::killWhileSaving(round, random, [&](int32_t stars) {
      SaveSystem::SavePlayer(stars, recordFor(stars), 1);
      return true;
    }));

    std::optional<PlayerData> data;
    ASSERT_NO_THROW(data = SaveSystem::LoadPlayer()) << "round " << round;
    ASSERT_TRUE(data);
    EXPECT_EQ(data->scores, recordFor(data->stars));
    EXPECT_EQ(data->level, 1);
    // A round's star counts start at round * 100000, so a smaller value would mean that the save
    // still dates from before the round.
    EXPECT_GE(data->stars, round * 100000) << "the round's first save was lost";
    // Star counts grow from round to round, so the save must have moved on since the last kill and
    // never gone back.
    EXPECT_GT(data->stars, previous);
    previous = data->stars;
  }
  // What the killed writers left beside the save goes with the next one.
  SaveSystem::SavePlayer(1, recordFor(1), 1);
  // The single entry shows that an ordinary save also removes what interrupted ones left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(save_test::dataFolder()), {}), 1);
}

}  // namespace
