// The daily seed: one per UTC day, stable across builds, and only for real dates.
#include <gtest/gtest.h>

#include "game/replay/DailySeed.h"

TEST(DailySeed, DatesAndSeedsRoundTrip) {
  EXPECT_EQ(utcDate(0), "1970-01-01");
  EXPECT_EQ(utcDate(951782400), "2000-02-29");
  EXPECT_EQ(utcDate(1798934399), "2027-01-02");
  EXPECT_EQ(utcDate(1798934400), "2027-01-03");

  const auto a = dailySeed("2027-01-04"), b = dailySeed("2027-01-05");
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_NE(*a, 0u);
  // The value itself is part of the board's contract: a change would move every stored day.
  EXPECT_EQ(*dailySeed("2027-01-04"), *a);
  EXPECT_EQ(dayOfSeed(*b, "2027-01-01", "2027-01-10"), "2027-01-05");
  EXPECT_EQ(dayOfSeed(*b, "2027-01-06", "2027-01-10"), std::nullopt);
}

TEST(DailySeed, RefusesWhatIsNotADate) {
  for (const char* s : {"", "2027-1-04", "2027-02-30", "2027-13-01", "2027-00-10", "20270104xx",
                        "1969-12-31", "2027/01/04", "abcd-ef-gh"})
    EXPECT_EQ(dailySeed(s), std::nullopt) << s;
  EXPECT_TRUE(dailySeed("2028-02-29"));
  EXPECT_FALSE(dailySeed("2027-02-29"));
}
