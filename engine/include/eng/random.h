#pragma once
// One seedable source for the whole game, so a seeded headless run repeats exactly on every
// platform (the standard library's distributions differ between implementations; ours do not).
#include <cstdint>

namespace eng {

class Random {
 public:
  static void seed(uint64_t s);
  // A whole number from minInclusive to maxExclusive - 1; minInclusive when the range is empty.
  static int range(int minInclusive, int maxExclusive);
  // A real number from the closed range [min, max].
  static float range(float min, float max);
  static float value();  // [0, 1]
  static uint64_t nextU64();
  // A digest of the generator's state, for checking that two runs drew alike.
  static uint64_t stateDigest();
};

}  // namespace eng
