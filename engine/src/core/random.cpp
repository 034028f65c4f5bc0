/*
 * Gives each thread its own repeatable random sequence, which starts from seed 1 until
 * Random::seed replaces it. Creating an Engine reseeds the calling thread's generator from its
 * config. Every draw advances the shared state, so adding or reordering draws changes all later
 * results.
 */
#include "eng/random.h"

namespace eng {
namespace {
// xoshiro256** seeded through splitmix64: small, fast and identical on every platform.
struct Xoshiro {
  uint64_t s[4];
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  void seed(uint64_t v) {
    for (auto& w : s) {
      v += 0x9E3779B97F4A7C15ull;
      uint64_t z = v;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      w = z ^ (z >> 31);
    }
  }
  uint64_t next() {
    uint64_t result = rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
  }
};
Xoshiro& gen() {
  thread_local Xoshiro g = [] {
    Xoshiro x{};
    x.seed(1);
    return x;
  }();
  return g;
}
}  // namespace

void Random::seed(uint64_t s) {
  gen().seed(s);
}
uint64_t Random::nextU64() {
  return gen().next();
}

uint64_t Random::stateDigest() {
  // Reads the state without drawing, so taking a digest leaves the sequence as it was.
  const Xoshiro& g = gen();
  return g.s[0] ^ Xoshiro::rotl(g.s[1], 16) ^ Xoshiro::rotl(g.s[2], 32) ^ Xoshiro::rotl(g.s[3], 48);
}

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first, since the difference of two ints can overflow int.
  uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
  // Scales the top 32 bits to 0..span-1: with span 6, a draw of 0x80000000 gives 3.
  uint64_t r = (gen().next() >> 32) * span >> 32;
  return int(int64_t(minInclusive) + int64_t(r));
}

float Random::value() {
  // 24 random bits mapped onto [0, 1] with both ends reachable.
  return float(double(gen().next() >> 40) / double((1u << 24) - 1));
}

float Random::range(float min, float max) {
  return min + (max - min) * value();
}

}  // namespace eng
