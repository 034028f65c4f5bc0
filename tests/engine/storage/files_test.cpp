/*
 * Runs atomic writes and reads against real files and checks both the outcome returned and what is
 * left on disk. The fixture gives each test a temporary folder of its own and deletes it
 * afterwards. The write tests compare the file's bytes, the names in the folder and the count of
 * hook calls, so a failure that reports correctly but leaves traces is still caught.
 */
#include "eng/storage/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/file_size_limit.h"

namespace fs = std::filesystem;
using eng::storage::ReadOutcome;
using eng::storage::WriteOutcome;

namespace {

using test_support::FileSizeLimit;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's in place, so the pattern must be a mutable
    // string. The pointer it returns points into that string, which is why dir_ takes a copy.
    std::string pattern = (fs::temp_directory_path() / "vantorel-files-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    path_ = dir_ + "/data.bin";
  }
  void TearDown() override {
    // The tests' hooks capture a local counter by reference. Left installed, a hook would touch a
    // dead variable on the next write.
    eng::storage::setAfterWriteHook({});
    fs::remove_all(dir_);
  }

  static std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Everything in the folder, so a test can see that no half-written file was left behind.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    return names;
  }

  std::string dir_;
  std::string path_;
};

TEST_F(FilesTest, WriteReplacesTheWholeFileAndCallsTheHook) {
  int hookCalls = 0;
  eng::storage::setAfterWriteHook([&] { ++hookCalls; });

  ASSERT_TRUE(eng::storage::writeFileAtomic(path_, std::string(5000, 'a')).ok());
  // The explicit length keeps the zero byte; from the literal alone the string would end after
  // "b". At 3 bytes against the earlier 5000, any leftover tail would show.
  std::string shorter("b\0c", 3);
  ASSERT_TRUE(eng::storage::writeFileAtomic(path_, shorter).ok());

  EXPECT_EQ(contents(path_), shorter);
  EXPECT_EQ(hookCalls, 2);
  EXPECT_EQ(entries(), std::vector<std::string>{"data.bin"});

  ReadOutcome read = eng::storage::readFile(path_);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.bytes, shorter);
}

TEST_F(FilesTest, FailedWritesKeepTheOldFile) {
  const std::string old = "the old content";
  ASSERT_TRUE(eng::storage::writeFileAtomic(path_, old).ok());
  int hookCalls = 0;
  eng::storage::setAfterWriteHook([&] { ++hookCalls; });

  {
    // 8192 bytes cannot fit under a limit of 1024, so the write fails after the file was opened.
    // The block ends the limit's life before the later writes.
    FileSizeLimit limit(1024);
    WriteOutcome cut = eng::storage::writeFileAtomic(path_, std::string(8192, 'x'));
    EXPECT_EQ(cut.failure, WriteOutcome::Failure::Write);
    EXPECT_NE(cut.message.find("File too large"), std::string::npos) << cut.message;
  }
  EXPECT_EQ(contents(path_), old);
  EXPECT_EQ(entries(), std::vector<std::string>{"data.bin"});

  // A folder standing where the file should go: the new file is complete but cannot take its name.
  std::string blocked = dir_ + "/blocked";
  fs::create_directories(blocked + "/inside");
  WriteOutcome notRenamed = eng::storage::writeFileAtomic(blocked, "new");
  EXPECT_EQ(notRenamed.failure, WriteOutcome::Failure::Write);
  EXPECT_TRUE(fs::is_directory(blocked + "/inside"));

  // Here the parent folder is absent, so the failure comes at Create, before any byte is written.
  WriteOutcome noFolder = eng::storage::writeFileAtomic(dir_ + "/missing/data.bin", "new");
  EXPECT_EQ(noFolder.failure, WriteOutcome::Failure::Create);
  EXPECT_FALSE(noFolder.message.empty());

  EXPECT_EQ(hookCalls, 0);
  // The two entries are data.bin and blocked.
  EXPECT_EQ(entries().size(), 2u) << "a new file was left behind";
}

TEST_F(FilesTest, ReadTellsMissingFromUnreadable) {
  EXPECT_EQ(eng::storage::readFile(dir_ + "/nothing").failure, ReadOutcome::Failure::Missing);
  // A folder exists but has no bytes to read, so it must not pass for Missing.
  EXPECT_EQ(eng::storage::readFile(dir_).failure, ReadOutcome::Failure::Unreadable);

  std::ofstream(path_).close();
  ReadOutcome empty = eng::storage::readFile(path_);
  EXPECT_TRUE(empty.ok());
  EXPECT_TRUE(empty.bytes.empty());
}

}  // namespace
