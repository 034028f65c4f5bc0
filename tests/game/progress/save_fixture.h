#pragma once
// The save's folder for this test program. SaveSystem fixes its path at first use, so the
// folder is chosen once, before any test touches the save, and shared by every test here.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "eng/log.h"
#include "game/progress/SaveSystem.h"
#include "support/file_size_limit.h"

namespace save_test {

inline const std::string& dataFolder() {
  static const std::string folder = [] {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "vantorel-save-XXXXXX").string();
    std::string made = mkdtemp(pattern.data());
    setenv("VANTOREL_DATA_DIR", made.c_str(), 1);
    static std::string forCleanUp = made;
    atexit([] { std::filesystem::remove_all(forCleanUp); });
    return made;
  }();
  return folder;
}

inline std::string savePath() {
  return dataFolder() + "/thescores.fun";
}

inline std::string readRaw(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeRaw(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Each test starts with an empty save folder, both flags down and the log kept off stderr.
class SaveFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dataFolder());
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder()))
      std::filesystem::remove_all(entry.path());
    SaveSystem::StarQuantityUpdated = false;
    SaveSystem::StarQuantityUpdated2 = false;
    eng::setLogToStderr(false);
  }
  void TearDown() override { eng::setLogToStderr(true); }
};

using test_support::FileSizeLimit;

}  // namespace save_test
