// Delay-line effects: the parts that need memory set up once, outside the per-sample path.
#include <algorithm>

#include "eng/kit/synth.h"

namespace eng::synth {

// The delay line gets at least one sample: processBlock advances in runs of at most len - pos_, so
// an empty line would never let it finish. Feedback stops at 0.95, which makes the repeats die
// away.
Echo::Echo(float seconds, float feedback, float wet, float damping, float dry)
    : line_(std::max<size_t>(1, samplesFor(seconds))),
      feedback_(std::clamp(feedback, 0.0f, 0.95f)),
      wet_(wet),
      damping_(std::clamp(damping, 0.0f, 0.5f)),
      dry_(dry) {}

// Works in runs that end where the line ends, so the inner loop needs no wrap test: with len 100
// and pos_ 90, 25 samples go as 10 and then 15. pos_ and last_ carry over, so block size does not
// change the sound.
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
      // Weighted mean of this delayed sample and the one before it; at damping 0.5 both count
      // half, which dulls each further repeat.
      float tone = d + damping_ * (last - d);
      last = d;
      // The line must take the input before the next statement overwrites x[i] with the output.
      l[i] = x[i] + tone * feedback_;
      x[i] = x[i] * dry_ + d * wet_;
    }
    pos_ += run;
    if (pos_ == len) pos_ = 0;
    x += run;
    n -= run;
  }
  last_ = last;
}

// Room 0 to 1 maps to comb feedback 0.7 to 0.98, below 1 so the tail decays.
Reverb::Reverb(ReverbSettings s, float sampleRate)
    : feedback_(0.7f + 0.28f * std::clamp(s.room, 0.0f, 1.0f)),
      damping_(std::clamp(s.damping, 0.0f, 0.5f)),
      wet_(s.wet),
      dry_(s.dry) {
  // Mutually prime lengths (in samples at 44.1 kHz) so the echoes never line up into a buzz.
  const size_t combLengths[4] = {1116, 1277, 1422, 1557};
  const size_t allpassLengths[2] = {556, 341};
  // Keeps the echo times the same at other rates: at half of kRate the 1116-sample comb becomes
  // 558.
  const float scale = std::clamp(sampleRate, 8000.0f, 192000.0f) / kRate;
  auto scaled = [&](size_t len) { return std::max<size_t>(1, size_t(float(len) * scale)); };
  for (int i = 0; i < 4; ++i) combs_[i].line.assign(scaled(combLengths[i]), 0.0f);
  for (int i = 0; i < 2; ++i) allpasses_[i].line.assign(scaled(allpassLengths[i]), 0.0f);
}

void Reverb::processBlock(std::span<float> buffer) {
  float* x = buffer.data();
  size_t n = buffer.size();
  while (n > 0) {
    // The longest run before any of the six delay lines wraps.
    size_t run = n;
    for (const Comb& c : combs_) run = std::min(run, c.line.size() - c.pos);
    for (const Allpass& a : allpasses_) run = std::min(run, a.line.size() - a.pos);
    float* c0 = combs_[0].line.data() + combs_[0].pos;
    float* c1 = combs_[1].line.data() + combs_[1].pos;
    float* c2 = combs_[2].line.data() + combs_[2].pos;
    float* c3 = combs_[3].line.data() + combs_[3].pos;
    float* a0 = allpasses_[0].line.data() + allpasses_[0].pos;
    float* a1 = allpasses_[1].line.data() + allpasses_[1].pos;
    float l0 = combs_[0].last, l1 = combs_[1].last, l2 = combs_[2].last, l3 = combs_[3].last;
    const float fb = feedback_, damp = damping_;
    for (size_t i = 0; i < run; ++i) {
      // Scaled down since the four combs add up, and at 0.98 feedback one comb can build a steady
      // input up 50 times.
      float in = x[i] * 0.05f;
      float y0 = c0[i], y1 = c1[i], y2 = c2[i], y3 = c3[i];
      c0[i] = in + (y0 + damp * (l0 - y0)) * fb;
      c1[i] = in + (y1 + damp * (l1 - y1)) * fb;
      c2[i] = in + (y2 + damp * (l2 - y2)) * fb;
      c3[i] = in + (y3 + damp * (l3 - y3)) * fb;
      l0 = y0;
      l1 = y1;
      l2 = y2;
      l3 = y3;
      float sum = y0 + y1 + y2 + y3;
      // The two all-passes run in series, each feeding its output on through sum.
      float b0 = a0[i];
      a0[i] = sum + b0 * 0.5f;
      sum = b0 - sum;
      float b1 = a1[i];
      a1[i] = sum + b1 * 0.5f;
      sum = b1 - sum;
      x[i] = x[i] * dry_ + sum * wet_;
    }
    combs_[0].last = l0;
    combs_[1].last = l1;
    combs_[2].last = l2;
    combs_[3].last = l3;
    // run never passes the end of a line, so testing for equality is enough.
    for (Comb& c : combs_)
      if ((c.pos += run) == c.line.size()) c.pos = 0;
    for (Allpass& a : allpasses_)
      if ((a.pos += run) == a.line.size()) a.pos = 0;
    x += run;
    n -= run;
  }
}

}  // namespace eng::synth
