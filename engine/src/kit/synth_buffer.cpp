// Whole-buffer helpers: layering, levels and fades.
#include <algorithm>
#include <cmath>

#include "eng/kit/synth.h"

namespace eng::synth {

namespace {

// Unrolled by four with non-aliasing pointers so the compiler turns it into vector adds even at
// -O2: layering notes is most of a music loop's work.
void addScaled(float* __restrict d, const float* __restrict s, size_t n, float gain) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    d[i] += s[i] * gain;
    d[i + 1] += s[i + 1] * gain;
    d[i + 2] += s[i + 2] * gain;
    d[i + 3] += s[i + 3] * gain;
  }
  for (; i < n; ++i) d[i] += s[i] * gain;
}

}  // namespace

void mixInto(std::vector<float>& dst, std::span<const float> src, size_t offset, float gain) {
  if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
  addScaled(dst.data() + offset, src.data(), src.size(), gain);
}

void mixWrapped(std::vector<float>& loop, std::span<const float> src, size_t offset, float gain) {
  size_t n = loop.size();
  if (n == 0) return;
  offset %= n;
  size_t done = 0;
  while (done < src.size()) {
    size_t run = std::min(src.size() - done, n - offset);
    addScaled(loop.data() + offset, src.data() + done, run, gain);
    done += run;
    offset = 0;
  }
}

void applyGain(std::span<float> buffer, float gain) {
  for (float& s : buffer) s *= gain;
}

float peak(std::span<const float> buffer) {
  float p = 0;
  for (float s : buffer) p = std::max(p, std::fabs(s));
  return p;
}

float rms(std::span<const float> buffer) {
  if (buffer.empty()) return 0;
  double sum = 0;
  for (float s : buffer) sum += double(s) * s;
  return float(std::sqrt(sum / double(buffer.size())));
}

void normalize(std::span<float> buffer, float target) {
  float p = peak(buffer);
  if (p > 0) applyGain(buffer, target / p);
}

void fadeIn(std::span<float> buffer, float seconds) {
  size_t n = std::min(buffer.size(), samplesFor(seconds));
  for (size_t i = 0; i < n; ++i) buffer[i] *= float(i) / float(n);
}

void fadeOut(std::span<float> buffer, float seconds) {
  size_t n = std::min(buffer.size(), samplesFor(seconds));
  size_t start = buffer.size() - n;
  for (size_t i = 0; i < n; ++i) buffer[start + i] *= float(n - i) / float(n);
}

void master(std::vector<float>& buffer, float target, float drive) {
  float p = peak(buffer);
  if (p <= 0) return;
  // Peaks land at `drive` before the clipper: only the loudest spikes get rounded off. The
  // clipper is monotonic, so the loudest sample comes out at softClip(drive).
  float g = drive / p;
  float after = target / softClip(drive);
  for (float& s : buffer) s = softClip(s * g) * after;
}

SoundData toSound(std::vector<float> samples) {
  SoundData d;
  d.sampleRate = kAudioSampleRate;
  d.samples = std::move(samples);
  return d;
}

}  // namespace eng::synth
