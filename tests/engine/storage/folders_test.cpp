/*
 * Checks which folders are chosen for data and cache under different environments, and that asking
 * for them creates them. The environment belongs to the whole process, so the fixture saves and
 * clears the variables before each test and restores them after. Values are placed under a
 * temporary root, which keeps the user's real folders out of it.
 */
#include "eng/storage/folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Saved values are matched to these names by index, so SetUp and TearDown must walk the same list
// in the same order.
constexpr const char* kVariables[] = {"VANTOREL_DATA_DIR", "VANTOREL_CACHE_DIR", "XDG_DATA_HOME",
                                      "XDG_CACHE_HOME", "HOME"};

// Saves the variables the folders depend on, clears them, and puts them back afterwards.
class FoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = getenv(name);
      // nullopt keeps a variable that was unset apart from one set to an empty text. The value is
      // copied because getenv's pointer may not outlast the unsetenv below.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    std::string pattern = (fs::temp_directory_path() / "vantorel-folders-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
  }
  void TearDown() override {
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i])
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      else
        unsetenv(kVariables[i]);
    }
    fs::remove_all(root_);
  }

  std::string root_;
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(FoldersTest, FollowTheEnvironmentAndAreCreated) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::string>> env;  // values under the test's root
    std::string data, cache;                               // expected, under the root
  };
  // The program's own variables name the folder itself, while XDG values get "/vantorel" appended:
  // "/y/" gives "/y/vantorel", with no doubled slash.
  const std::vector<Case> cases = {
      {"own variables win over XDG",
       {{"VANTOREL_DATA_DIR", "/d/deep"},
        {"VANTOREL_CACHE_DIR", "/c"},
        {"XDG_DATA_HOME", "/x"},
        {"XDG_CACHE_HOME", "/y"},
        {"HOME", "/h"}},
       "/d/deep",
       "/c"},
      {"trailing slashes dropped",
       {{"VANTOREL_DATA_DIR", "/d//"}, {"VANTOREL_CACHE_DIR", "/c/"}},
       "/d",
       "/c"},
      {"XDG folders",
       {{"XDG_DATA_HOME", "/x"}, {"XDG_CACHE_HOME", "/y/"}, {"HOME", "/h"}},
       "/x/vantorel",
       "/y/vantorel"},
      {"home defaults", {{"HOME", "/h"}}, "/h/.local/share/vantorel", "/h/.cache/vantorel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without clearing again, the first case's own variables would still win in the later ones.
    for (const char* name : kVariables) unsetenv(name);
    for (const auto& [name, value] : c.env) setenv(name, (root_ + value).c_str(), 1);

    EXPECT_EQ(eng::storage::dataDirectory(), root_ + c.data);
    EXPECT_EQ(eng::storage::cacheDirectory(), root_ + c.cache);
    EXPECT_TRUE(fs::is_directory(root_ + c.data));
    EXPECT_TRUE(fs::is_directory(root_ + c.cache));
  }
}

TEST_F(FoldersTest, RelativeXdgValuesAreIgnored) {
  // HOME is set so that there is a default to fall back on once the relative values are passed
  // over.
  setenv("HOME", (root_ + "/h").c_str(), 1);
  setenv("XDG_DATA_HOME", "relative/data", 1);
  setenv("XDG_CACHE_HOME", "relative/cache", 1);
  EXPECT_EQ(eng::storage::dataDirectory(), root_ + "/h/.local/share/vantorel");
  EXPECT_EQ(eng::storage::cacheDirectory(), root_ + "/h/.cache/vantorel");
}

}  // namespace
