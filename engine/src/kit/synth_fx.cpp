// Delay-line effects: the parts that need memory set up once, outside the per-sample path.
#include <algorithm>

#include "eng/kit/synth.h"

namespace eng::synth {

Echo::Echo(float seconds, float feedback, float wet, float damping)
    : line_(std::max<size_t>(1, samplesFor(seconds))),
      feedback_(std::clamp(feedback, 0.0f, 0.95f)),
      wet_(wet),
      damping_(std::clamp(damping, 0.0f, 0.99f)) {}

Reverb::Reverb(ReverbSettings s)
    : feedback_(0.7f + 0.28f * std::clamp(s.room, 0.0f, 1.0f)),
      damping_(std::clamp(s.damping, 0.0f, 0.99f)),
      wet_(s.wet),
      dry_(s.dry) {
  // Mutually prime lengths (in samples at 44.1 kHz) so the echoes never line up into a buzz.
  for (size_t len : {1116u, 1277u, 1422u, 1557u}) combs_.push_back(Comb{std::vector<float>(len)});
  for (size_t len : {556u, 341u}) allpasses_.push_back(Allpass{std::vector<float>(len)});
}

}  // namespace eng::synth
