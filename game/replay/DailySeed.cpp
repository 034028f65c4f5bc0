#include "game/replay/DailySeed.h"

#include <cstdio>

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm), so the
// calendar arithmetic needs neither the local time zone nor timegm.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + int64_t(doe) - 719468;
}

std::string civilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = int64_t(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = y + (m <= 2);
  char out[32];
  std::snprintf(out, sizeof out, "%04d-%02u-%02u", int(year), m, d);
  return out;
}

std::optional<int64_t> parseDay(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  auto num = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (s[i] < '0' || s[i] > '9') return -1;
      v = v * 10 + (s[i] - '0');
    }
    return v;
  };
  const int y = num(0, 4), m = num(5, 2), d = num(8, 2);
  if (y < 1970 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  const int64_t days = daysFromCivil(y, unsigned(m), unsigned(d));
  // Refuses the 31st of a 30-day month and the like: the day must come back as written.
  if (civilFromDays(days) != s) return std::nullopt;
  return days;
}

// SplitMix64's finaliser: every bit of the day number reaches every bit of the seed.
uint64_t mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

uint64_t seedOfDay(int64_t days) {
  // A seed of 0 means "pick one from the clock" to the game, so the day never gives it.
  const uint64_t s = mix(uint64_t(days) ^ 0x5641'4e54'4441'494cull);
  return s ? s : 1;
}

}  // namespace

std::string utcDate(std::time_t when) {
  int64_t t = int64_t(when);
  int64_t days = t / 86400;
  if (t % 86400 < 0) --days;
  return civilFromDays(days);
}

std::optional<uint64_t> dailySeed(std::string_view isoDate) {
  const auto days = parseDay(isoDate);
  if (!days) return std::nullopt;
  return seedOfDay(*days);
}

std::optional<std::string> dayOfSeed(uint64_t seed, std::string_view from, std::string_view to) {
  const auto a = parseDay(from), b = parseDay(to);
  if (!a || !b) return std::nullopt;
  for (int64_t d = *a; d <= *b; ++d)
    if (seedOfDay(d) == seed) return civilFromDays(d);
  return std::nullopt;
}
