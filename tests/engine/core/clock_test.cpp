// The local clock: the calendar count of ticks, the device's time zone applied to a moment, and
// the fixed clock that tests and replays use.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "eng/clock.h"

namespace {

using eng::Clock;
using eng::LocalDateTime;

// Unsigned, so the zone table below casts it to int64_t before negating; a minus on the bare value
// would wrap to a huge count.
constexpr uint64_t kHour = 3600 * Clock::kTicksPerSecond;

TEST(Clock, CountsTicksFromTheFirstDayOfYearOne) {
  struct Case {
    LocalDateTime at;
    uint64_t ticks;
  };
  // The count from 1 January to 1 March 2000 is 31 + 29 = 60 days, which pins the leap day. The
  // year 9999 case stops 10,000 ticks, one millisecond, short of the next midnight.
  for (Case c : {Case{{1, 1, 1, 0, 0, 0, 0}, 0}, Case{{1, 1, 2, 0, 0, 0, 0}, Clock::kTicksPerDay},
                 Case{{1970, 1, 1, 0, 0, 0, 0}, Clock::kUnixEpochTicks},
                 Case{{2000, 1, 1, 0, 0, 0, 0}, 630'822'816'000'000'000},
                 Case{{2000, 3, 1, 0, 0, 0, 0}, 630'822'816'000'000'000 + 60 * Clock::kTicksPerDay},
                 Case{{9999, 12, 31, 23, 59, 59, 999}, 3'155'378'975'999'990'000}}) {
    SCOPED_TRACE(std::to_string(c.at.year) + "-" + std::to_string(c.at.month));
    EXPECT_EQ(Clock::ticksOf(c.at), c.ticks);
    EXPECT_EQ(Clock::dateTimeOf(c.ticks), c.at);
  }
  // Leap days come and go by the Gregorian rule.
  for (int year : {1900, 2000, 2023, 2024}) {
    bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    // 29 February is asked for even in common years, where the day carries over to 1 March, so the
    // month alone tells whether the year is leap: 1900 gives 3, 2000 gives 2.
    LocalDateTime feb29 = Clock::dateTimeOf(Clock::ticksOf({year, 2, 29}));
    EXPECT_EQ(feb29.month, leap ? 2 : 3) << year;
  }
}

TEST(Clock, DatesOutOfRangeCarryIntoTheirNeighbours) {
  struct Case {
    LocalDateTime given, meant;
  };
  for (Case c : {Case{{2023, 1, 32}, {2023, 2, 1}}, Case{{2023, 13, 1}, {2024, 1, 1}},
                 Case{{2024, 0, 1}, {2023, 12, 1}}, Case{{2024, 3, 0}, {2024, 2, 29}},
                 Case{{2024, 1, 1, 24, 0, 60}, {2024, 1, 2, 0, 1, 0}},
                 Case{{2024, 1, 1, 0, 0, -1}, {2023, 12, 31, 23, 59, 59}}})
    EXPECT_EQ(Clock::dateTimeOf(Clock::ticksOf(c.given)), c.meant)
        << c.given.year << "-" << c.given.month << "-" << c.given.day;
  // The tick count is unsigned, so a date one day before its start must stop at zero instead of
  // wrapping to a far future.
  EXPECT_EQ(Clock::ticksOf({0, 12, 31}), 0u) << "nothing before year one";
  EXPECT_EQ(Clock::ticksOf({1, 1, 1, 0, 0, 0, -1}), 0u);
}

// The process's time zone, as TZ sets it, for one test.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    // The old value is copied into a string because the pointer from getenv may go stale once
    // setenv runs.
    if (const char* was = std::getenv("TZ")) saved_ = was;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    // The C library rereads TZ here; without this call it could keep using the test's zone after
    // the variable is restored.
    tzset();
  }

 private:
  // Empty means TZ was not set at all, which the destructor restores with unsetenv.
  std::optional<std::string> saved_;
};

TEST(Clock, AMomentReadsInTheDevicesTimeZone) {
  using namespace std::chrono;
  // 2026-01-15 10:00:00.25 and 2026-07-15 10:00:00 UTC.
  const auto winter = sys_days{2026y / 1 / 15} + 10h + 250ms;
  const auto summer = sys_days{2026y / 7 / 15} + 10h;
  const uint64_t winterUtc = Clock::ticksOf({2026, 1, 15, 10, 0, 0, 250});
  const uint64_t summerUtc = Clock::ticksOf({2026, 7, 15, 10, 0, 0});
  struct Case {
    const char* zone;
    int64_t winterOffset, summerOffset;  // in ticks
  };
  // POSIX zone strings count westward, so "-5:30" lies east of UTC and adds 11 half hours, while
  // "<-03>3" subtracts three hours. The CET rule switches in March and October, so January gets
  // one hour and July two.
  for (Case c :
       {Case{"UTC0", 0, 0}, Case{"<+0530>-5:30", int64_t(11 * kHour / 2), int64_t(11 * kHour / 2)},
        Case{"CET-1CEST,M3.5.0,M10.5.0/3", int64_t(kHour), int64_t(2 * kHour)},
        Case{"<-03>3", -int64_t(3 * kHour), -int64_t(3 * kHour)}}) {
    SCOPED_TRACE(c.zone);
    TimeZone zone(c.zone);
    // A negative offset becomes a huge unsigned number, and the addition wraps modulo 2^64 back to
    // the right result: 10:00 with -3 h gives 07:00.
    EXPECT_EQ(Clock::localTicksAt(winter), winterUtc + uint64_t(c.winterOffset));
    EXPECT_EQ(Clock::localTicksAt(summer), summerUtc + uint64_t(c.summerOffset));
  }
}

TEST(Clock, AFixedClockStaysWhereItIsSetAndWrapsWhenMovedPastZero) {
  Clock::set(LocalDateTime{2026, 3, 1, 12, 0, 0});
  EXPECT_TRUE(Clock::isFixed());
  EXPECT_EQ(Clock::localNow(), (LocalDateTime{2026, 3, 1, 12, 0, 0}));
  Clock::advance(int64_t(kHour));
  EXPECT_EQ(Clock::localNow().hour, 13);
  Clock::set(0);
  // Moving the clock is plain modular arithmetic, unlike ticksOf, which stops at zero.
  Clock::advance(-1);
  EXPECT_EQ(Clock::localTicks(), UINT64_MAX);
  // The fixed time is static state, so it has to be released here or later tests in the process
  // would read it.
  Clock::useSystemClock();
  EXPECT_FALSE(Clock::isFixed());
}

}  // namespace
