#pragma once
// The device's local date and time (the calendar on the wall, not game time): for things that
// wait across restarts, such as a reward that comes back after half an hour.
//
// Local time is counted in ticks of 100 nanoseconds since 00:00 on 1 January of year 1 in the
// proleptic Gregorian calendar, read in the device's time zone: the system's on the desktop, the
// page's in a browser. Local time can jump (the user sets the clock, summer time ends), so a
// later reading may be smaller than an earlier one.
//
// Tests fix the clock with set() and move it with advance(); nothing then reads the real one
// until useSystemClock().
#include <chrono>
#include <cstdint>

namespace eng {

struct LocalDateTime {
  int year = 1;   // 1..9999
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  bool operator==(const LocalDateTime&) const = default;
};

class Clock {
 public:
  static constexpr uint64_t kTicksPerMillisecond = 10'000;
  static constexpr uint64_t kTicksPerSecond = 10'000'000;
  static constexpr uint64_t kTicksPerDay = 86'400 * kTicksPerSecond;
  // Ticks at 00:00 on 1 January 1970.
  static constexpr uint64_t kUnixEpochTicks = 621'355'968'000'000'000;

  // Now, in local time.
  static uint64_t localTicks();
  static LocalDateTime localNow() { return dateTimeOf(localTicks()); }

  // Calendar conversions. A date out of range (month 13, day 0, year 0) is carried over into its
  // neighbours, as 32 January is 1 February; nothing before year 1 is counted (0 ticks).
  static uint64_t ticksOf(const LocalDateTime& t);
  static LocalDateTime dateTimeOf(uint64_t ticks);
  // A moment of the system clock in this process's time zone.
  static uint64_t localTicksAt(std::chrono::system_clock::time_point moment);

  // Fixes the clock at ticks until useSystemClock(); for tests and replays.
  static void set(uint64_t ticks);
  static void set(const LocalDateTime& t) { set(ticksOf(t)); }
  // Moves a fixed clock (the wrap-around of unsigned arithmetic included); on the system clock
  // it fixes the clock at now plus the difference.
  static void advance(int64_t ticks);
  static void useSystemClock();
  static bool isFixed();
};

}  // namespace eng
