#pragma once
// The star total is a 32-bit number in the save, and a damaged or crafted save may hold one near
// either limit. Every change to it goes through here, so a reward, a purchase or a finished run
// stops at the limit instead of wrapping round to a total of the other sign.
#include <cstdint>
#include <limits>

inline int32_t addStars(int32_t total, int64_t change) {
  constexpr int64_t kMost = std::numeric_limits<int32_t>::max();
  constexpr int64_t kLeast = std::numeric_limits<int32_t>::min();
  // |change| beyond 2^32 cannot move a 32-bit total past a limit it would not reach anyway.
  if (change > kMost - kLeast) change = kMost - kLeast;
  if (change < kLeast - kMost) change = kLeast - kMost;
  int64_t sum = int64_t(total) + change;
  return int32_t(sum > kMost ? kMost : sum < kLeast ? kLeast : sum);
}
