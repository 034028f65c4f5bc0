// The cache of generated content trusts a file only when it is whole, of the same generator, and
// unchanged; anything else reads as absent and is never mentioned in the log.
#include "eng/storage/generated_cache.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "eng/log.h"

namespace fs = std::filesystem;

namespace {

// Points the cache at a fresh folder through the environment, and lets tests read and overwrite
// the stored file directly, going round the cache's own functions.
class GeneratedCache : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vantorel-gen-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    setenv("VANTOREL_CACHE_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("VANTOREL_CACHE_DIR");
    fs::remove_all(dir_);
  }
  // Ties the tests to the naming rule that content stored as "art" lands in art.gen; the damage
  // test depends on it.
  std::string file() const { return dir_ + "/art.gen"; }
  std::string read() const {
    std::ifstream in(file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The old content is truncated, so a shortened version does not keep the tail of the longer one.
  void write(const std::string& bytes) const {
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string dir_;
};

TEST_F(GeneratedCache, KeepsBytesForTheSameGeneratorOnly) {
  std::string payload(100000, '\0');
  // i * 7 alone repeats every 256 bytes; i / 300 shifts the pattern as it goes, so misplaced
  // blocks would show. Byte 44 is 308, stored as 52, while byte 300 is 2101, stored as 53.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = char(i * 7 + i / 300);
  ASSERT_TRUE(eng::storage::storeGenerated("art", 42, payload).ok());
  EXPECT_EQ(eng::storage::loadGenerated("art", 42), payload);
  EXPECT_EQ(eng::storage::loadGenerated("art", 43), std::nullopt) << "another generator's file";
  EXPECT_EQ(eng::storage::loadGenerated("sound", 42), std::nullopt) << "nothing stored";
  // An empty payload replaces the earlier one and must load as a present but empty string,
  // distinct from nullopt.
  ASSERT_TRUE(eng::storage::storeGenerated("art", 42, "").ok());
  EXPECT_EQ(eng::storage::loadGenerated("art", 42), std::string());
}

// A mapping checks its file as a read does, and keeps the bytes it was made with when a later
// store replaces the file.
TEST_F(GeneratedCache, AMappingHoldsItsBytesAfterTheFileIsStoredAgain) {
  std::string payload(300000, '\0');
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = char(i * 13 + i / 700);
  ASSERT_TRUE(eng::storage::storeGenerated("art", 42, payload).ok());
  EXPECT_EQ(eng::storage::mapGenerated("art", 43), nullptr) << "another generator's file";
  EXPECT_EQ(eng::storage::mapGenerated("sound", 42), nullptr) << "nothing stored";
  auto mapped = eng::storage::mapGenerated("art", 42);
  ASSERT_NE(mapped, nullptr);
  EXPECT_EQ(mapped->bytes, payload);
  ASSERT_TRUE(eng::storage::storeGenerated("art", 42, "something else").ok());
  EXPECT_EQ(mapped->bytes, payload);
  EXPECT_EQ(eng::storage::mapGenerated("art", 42)->bytes, "something else");
  std::string damaged = read();
  damaged[damaged.size() - 3] ^= 1;
  write(damaged);
  EXPECT_EQ(eng::storage::mapGenerated("art", 42), nullptr);
}

// Only a regular file is read: a pipe or a folder put in the cache's place reads as absent at once
// instead of holding the start until something writes into it.
TEST_F(GeneratedCache, WhatIsNotAFileReadsAsAbsentAtOnce) {
  ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);
  EXPECT_EQ(eng::storage::loadGenerated("art", 42), std::nullopt);
  EXPECT_EQ(eng::storage::mapGenerated("art", 42), nullptr);
  fs::remove(file());
  fs::create_directory(file());
  EXPECT_EQ(eng::storage::loadGenerated("art", 42), std::nullopt);
  EXPECT_EQ(eng::storage::mapGenerated("art", 42), nullptr);
}

TEST_F(GeneratedCache, ADamagedFileReadsAsAbsentWithoutAWord) {
  const std::string payload = "pixels of a painted picture, long enough to damage in the middle";
  ASSERT_TRUE(eng::storage::storeGenerated("art", 7, payload).ok());
  // Each damage works on its own copy of these bytes, so the cases do not add up.
  const std::string good = read();
  struct Damage {
    const char* name;
    std::function<std::string(std::string)> apply;
  };
  const Damage damages[] = {
      {"cut short", [](std::string s) { return s.substr(0, s.size() - 5); }},
      {"cut inside the header", [](std::string s) { return s.substr(0, 12); }},
      {"one payload byte changed",
       [](std::string s) {
         // Flipping one bit leaves the file's length as it was, so only a check of the content can
         // notice it.
         s[s.size() - 20] ^= 0x10;
         return s;
       }},
      {"a byte too many", [](std::string s) { return s + "x"; }},
      {"not a cache file",
       [](std::string s) {
         s[0] = 'X';
         return s;
       }},
      {"empty", [](std::string) { return std::string(); }},
  };
  // Capture starts after the good store and spans the whole loop, so one check at the end covers
  // every damaged load.
  eng::LogCapture capture;
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    write(d.apply(good));
    EXPECT_EQ(eng::storage::loadGenerated("art", 7), std::nullopt);
  }
  EXPECT_TRUE(capture.lines().empty());
}

}  // namespace
