/*
 * Writes a whole, a scoreless and a truncated save, names a fourth file that does not exist, and
 * runs printSave on each. A readable save must give status 0 and text on the output stream only,
 * any other status 1 and text on the error stream only. A null file name selects the player's own
 * save.
 */
#include "game/progress/PrintSave.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/progress/SaveSystem.h"
#include "save_fixture.h"

namespace {

class PrintSaveTest : public save_test::SaveFixture {};

TEST_F(PrintSaveTest, PrintsASaveOrWhyNot) {
  SaveSystem::SavePlayer(7, std::vector<int32_t>{12, 5, 0}, 1);
  const std::string other = save_test::dataFolder() + "/other.fun";
  save_test::writeRaw(other, SaveSystem::Serialize(-2, std::nullopt, 1));
  const std::string cut = save_test::dataFolder() + "/cut.fun";
  save_test::writeRaw(cut, SaveSystem::Serialize(1, std::vector<int32_t>{1}, 1).substr(0, 30));
  const std::string missing = save_test::dataFolder() + "/missing.fun";

  struct Case {
    const char* file;
    int status;
    // Only the start of the error text is compared, and an empty start means that the error stream
    // must stay empty.
    std::string out, errStart;
  };
  const std::vector<Case> cases = {
      {nullptr, 0, "stars: 7\nscores: 12 5 0 (3 entries)\nlevel: 1\n", ""},
      {other.c_str(), 0, "stars: -2\nscores: none\nlevel: 1\n", ""},
      {cut.c_str(), 1, "", "Unreadable save: "},
      {missing.c_str(), 1, "", "No save file at " + missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "the player's own");
    std::ostringstream out, err;
    EXPECT_EQ(printSave(c.file, out, err), c.status);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str().substr(0, c.errStart.size()), c.errStart);
    EXPECT_EQ(err.str().empty(), c.errStart.empty());
  }
}

}  // namespace
