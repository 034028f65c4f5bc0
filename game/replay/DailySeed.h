#pragma once
// The daily challenge: each day of the UTC calendar has one battle seed, the same in every build
// and on the board, so everyone who plays "Daily" that day fights the same battle.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// The UTC date of a moment as "YYYY-MM-DD".
std::string utcDate(std::time_t when);
// The seed of the day written "YYYY-MM-DD"; nothing for a text that is not such a date.
std::optional<uint64_t> dailySeed(std::string_view isoDate);
// The day whose seed this is, searched among the days from `from` to `to` (both "YYYY-MM-DD");
// nothing when none of them has it.
std::optional<std::string> dayOfSeed(uint64_t seed, std::string_view from, std::string_view to);
