/*
 * Checks three board rules without running a game: which player names are accepted, which board a
 * seed is placed on at a given time, and the hex form of the hash. Placement takes the time as an
 * argument, so fixed times stand in for the clock.
 */
#include <gtest/gtest.h>

#include "board/Board.h"
#include "game/replay/DailySeed.h"

namespace {

TEST(BoardNames, SafeSetOfOneToSixteen) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"a", true},          {"Ace Pilot-7", true}, {"x_y.z", true},        {"sixteen chars ok", true},
      {"", false},          {"seventeen chars!!", false}, {" lead", false}, {"trail ", false},
      {"a<b", false},       {"o'neil", false},     {"tab\there", false},   {"caf\xc3\xa9", false},
      {"semi;colon", false}, {"percent%", false},
  };
  for (const Case& c : cases) EXPECT_EQ(board::validName(c.name), c.ok) << '"' << c.name << '"';
  // The explicit length of 6 keeps the embedded NUL in the view; built from the bare literal, it
  // would stop at "nul" and never test that byte.
  EXPECT_FALSE(board::validName(std::string_view("nul\0in", 6)));
}

TEST(BoardPlacement, ADaysSeedRanksThatDayAndTheNextOnly) {
  // 2027-01-04 12:00 UTC.
  const std::time_t noon = 1799064000;
  ASSERT_EQ(utcDate(noon), "2027-01-04");
  const uint64_t today = *dailySeed("2027-01-04"), yesterday = *dailySeed("2027-01-03");
  EXPECT_EQ(board::placeRun(today, noon).board, "daily-2027-01-04");
  EXPECT_EQ(board::placeRun(yesterday, noon).board, "daily-2027-01-03");
  // Just before and after midnight, the day's seed is still taken.
  EXPECT_EQ(board::placeRun(today, noon + 12 * 3600 + 3600).board, "daily-2027-01-04");
  // This is 00:00 on the 4th, the day's opening second; the check above falls at 01:00 on the 5th,
  // when the 4th is already yesterday.
  EXPECT_EQ(board::placeRun(today, noon - 12 * 3600).board, "daily-2027-01-04");
  // The 2nd is the nearest day already closed at noon on the 4th.
  for (const char* closed : {"2027-01-02", "2026-06-01"}) {
    const auto p = board::placeRun(*dailySeed(closed), noon);
    EXPECT_TRUE(p.board.empty()) << closed;
    EXPECT_NE(p.refusal.find("closed"), std::string::npos) << p.refusal;
  }
  const auto early = board::placeRun(*dailySeed("2027-01-05"), noon);
  EXPECT_TRUE(early.board.empty());
  EXPECT_NE(early.refusal.find("not begun"), std::string::npos) << early.refusal;
  // Two days on, yesterday's seed is closed too.
  EXPECT_TRUE(board::placeRun(yesterday, noon + 86400).board.empty());
  // A seed that is no day's is not refused but goes to the all-time board.
  for (uint64_t other : {uint64_t(1), uint64_t(12345), ~uint64_t(0)})
    EXPECT_EQ(board::placeRun(other, noon).board, "all-time") << other;
}

TEST(BoardHash, IsSha256OfTheBytes) {
  EXPECT_EQ(board::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(board::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
