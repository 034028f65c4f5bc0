// Delay-line effects: the parts that need memory set up once, outside the per-sample path.
#include <algorithm>

#include "eng/kit/synth.h"

namespace eng::synth {

Echo::Echo(float seconds, float feedback, float wet, float damping)
    : line_(std::max<size_t>(1, samplesFor(seconds))),
      feedback_(std::clamp(feedback, 0.0f, 0.95f)),
      wet_(wet),
      damping_(std::clamp(damping, 0.0f, 0.5f)) {}

void Echo::processBlock(std::span<float> buffer) {
  float* x = buffer.data();
  size_t n = buffer.size();
  float* line = line_.data();
  const size_t len = line_.size();
  float last = last_;
  while (n > 0) {
    size_t run = std::min(n, len - pos_);
    float* l = line + pos_;
    for (size_t i = 0; i < run; ++i) {
      float d = l[i];
      float tone = d + damping_ * (last - d);
      last = d;
      l[i] = x[i] + tone * feedback_;
      x[i] += d * wet_;
    }
    pos_ += run;
    if (pos_ == len) pos_ = 0;
    x += run;
    n -= run;
  }
  last_ = last;
}

Reverb::Reverb(ReverbSettings s, float sampleRate)
    : feedback_(0.7f + 0.28f * std::clamp(s.room, 0.0f, 1.0f)),
      damping_(std::clamp(s.damping, 0.0f, 0.5f)),
      wet_(s.wet),
      dry_(s.dry) {
  // Mutually prime lengths (in samples at 44.1 kHz) so the echoes never line up into a buzz.
  const size_t combLengths[4] = {1116, 1277, 1422, 1557};
  const size_t allpassLengths[2] = {556, 341};
  const float scale = std::clamp(sampleRate, 8000.0f, 192000.0f) / kRate;
  auto scaled = [&](size_t len) { return std::max<size_t>(1, size_t(float(len) * scale)); };
  for (int i = 0; i < 4; ++i) combs_[i].line.assign(scaled(combLengths[i]), 0.0f);
  for (int i = 0; i < 2; ++i) allpasses_[i].line.assign(scaled(allpassLengths[i]), 0.0f);
}

}  // namespace eng::synth
