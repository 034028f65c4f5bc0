// Run files from anywhere: whatever sits at a run's path is read without blocking and never past
// the size cap, and anything but a regular file of a run's size is refused with its reason.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "eng/storage/files.h"
#include "game/replay/RunStore.h"
#include "support/private_folders.h"

namespace {

test_support::PrivateFolders folders;

TEST(RunStoreRead, WhatIsNotARunFileIsRefusedAtOnce) {
  const std::string dir = folders.root;
  RunRecord run;
  run.contentId = RunStore::contentId();
  run.frames = 1;
  ASSERT_TRUE(RunStore::write(dir + "/good.vrun", run));
  // A sparse file: a gigabyte on paper, nothing on the disk.
  {
    const int fd = ::open((dir + "/huge.vrun").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(1) << 30), 0);
    ::close(fd);
  }
  ASSERT_EQ(::mkfifo((dir + "/pipe.vrun").c_str(), 0644), 0);
  std::filesystem::create_directories(dir + "/folder.vrun");
  struct Case {
    std::string path;
    RunRefusal refusal;
  };
  const Case cases[] = {
      {dir + "/good.vrun", RunRefusal::None},
      {dir + "/missing.vrun", RunRefusal::Missing},
      {dir + "/huge.vrun", RunRefusal::TooLarge},
      {dir + "/pipe.vrun", RunRefusal::NotAFile},  // nobody writes to it: a plain read waits for ever
      {dir + "/folder.vrun", RunRefusal::NotAFile},
      {"/dev/zero", RunRefusal::NotAFile},  // endless
      {"/dev/urandom", RunRefusal::NotAFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const RunStore::FileBytes file = RunStore::readBytes(c.path);
    EXPECT_EQ(file.refusal, c.refusal) << file.why;
    const RunReadResult r = RunStore::read(c.path);
    EXPECT_EQ(r.refusal, c.refusal) << r.why;
    EXPECT_EQ(r.run.has_value(), c.refusal == RunRefusal::None);
    if (c.refusal != RunRefusal::None) {
      EXPECT_TRUE(file.bytes.empty());
      EXPECT_FALSE(r.why.empty());
      EXPECT_EQ(r.why.find('\n'), std::string::npos);
    }
  }
}

}  // namespace
