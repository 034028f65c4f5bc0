#include "eng/clock.h"

#include <ctime>
#include <optional>

namespace eng {
namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (any month, day 1..),
// after Howard Hinnant's days_from_civil.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  int64_t year;
  int month, day;
};

Civil civilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = int(doy - (153 * mp + 2) / 5 + 1);
  const int m = int(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2), m, d};
}

const int64_t kDaysBeforeYearOne = -daysFromCivil(1, 1, 1);  // 719162

int64_t floorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

std::optional<uint64_t>& fixedTicks() {
  thread_local std::optional<uint64_t> ticks;
  return ticks;
}

}  // namespace

uint64_t Clock::ticksOf(const LocalDateTime& t) {
  // Months carry into years; days, hours and the rest carry through the day count.
  int64_t monthIndex = int64_t(t.month) - 1;
  int64_t year = int64_t(t.year) + floorDiv(monthIndex, 12);
  int64_t month = monthIndex - floorDiv(monthIndex, 12) * 12 + 1;
  int64_t days = daysFromCivil(year, month, 1) + kDaysBeforeYearOne + (int64_t(t.day) - 1);
  int64_t ms = ((int64_t(t.hour) * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond;
  days += floorDiv(ms, 86'400'000);
  ms -= floorDiv(ms, 86'400'000) * 86'400'000;
  if (days < 0) return 0;
  return uint64_t(days) * kTicksPerDay + uint64_t(ms) * kTicksPerMillisecond;
}

LocalDateTime Clock::dateTimeOf(uint64_t ticks) {
  Civil c = civilFromDays(int64_t(ticks / kTicksPerDay) - kDaysBeforeYearOne);
  uint64_t ms = (ticks % kTicksPerDay) / kTicksPerMillisecond;
  LocalDateTime t;
  t.year = int(c.year);
  t.month = c.month;
  t.day = c.day;
  t.hour = int(ms / 3'600'000);
  t.minute = int(ms / 60'000 % 60);
  t.second = int(ms / 1000 % 60);
  t.millisecond = int(ms % 1000);
  return t;
}

uint64_t Clock::localTicksAt(std::chrono::system_clock::time_point moment) {
  using namespace std::chrono;
  auto whole = floor<seconds>(moment);
  auto subsecond = duration_cast<nanoseconds>(moment - whole).count() / 100;
  std::time_t secs = system_clock::to_time_t(whole);
  std::tm local{};
  // localtime_r reads the time zone: TZ or the system's on the desktop; in the browser the C
  // library asks the page's Date, which follows the page's time zone.
  if (!localtime_r(&secs, &local)) {
    int64_t utc = int64_t(kUnixEpochTicks) + int64_t(secs) * int64_t(kTicksPerSecond);
    return uint64_t(utc < 0 ? 0 : utc) + uint64_t(subsecond);
  }
  LocalDateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;  // 60 in a leap second: carried into the next minute
  return ticksOf(t) + uint64_t(subsecond);
}

uint64_t Clock::localTicks() {
  if (fixedTicks()) return *fixedTicks();
  return localTicksAt(std::chrono::system_clock::now());
}

void Clock::set(uint64_t ticks) {
  fixedTicks() = ticks;
}

void Clock::advance(int64_t ticks) {
  fixedTicks() = localTicks() + uint64_t(ticks);
}

void Clock::useSystemClock() {
  fixedTicks().reset();
}

bool Clock::isFixed() {
  return fixedTicks().has_value();
}

}  // namespace eng
