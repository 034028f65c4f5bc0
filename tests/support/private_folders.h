#pragma once
// Points the game's data and cache folders at a fresh temporary folder for the whole test program,
// so the player's own saves and preferences are never touched. Make one at namespace scope, before
// anything reads the preferences (their store binds to the data folder on first use).
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace test_support {

struct PrivateFolders {
  std::string root;
  PrivateFolders() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vantorel-test-XXXXXX").string();
    root = mkdtemp(pattern.data());
    setenv("VANTOREL_DATA_DIR", (root + "/data").c_str(), 1);
    setenv("VANTOREL_CACHE_DIR", (root + "/cache").c_str(), 1);
  }
  ~PrivateFolders() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::string data() const { return root + "/data"; }
  std::string cache() const { return root + "/cache"; }
};

}  // namespace test_support
