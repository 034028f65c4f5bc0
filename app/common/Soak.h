#pragma once
// A long headless run for finding what piles up: the pilot plays battle after battle, going
// through the menu or, should it stay on a score panel for ten seconds, "Play again". Every reportEvery frames one line gives the live objects,
// behaviours, routines, delayed calls and destructions, heap and resident memory, and the error
// lines so far; scripts/soak judges the lines.
#include <cstdint>

namespace app {

struct SoakOptions {
  long frames = 216'000;  // an hour at 60 frames a second
  long reportEvery = 3'600;
  uint64_t seed = 1;
};

int runSoak(const SoakOptions& options);

}  // namespace app
