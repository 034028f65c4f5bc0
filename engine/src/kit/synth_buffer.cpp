// Whole-buffer helpers: layering, levels and fades.
#include <algorithm>
#include <cmath>

#include "eng/kit/synth.h"

namespace eng::synth {

void mixInto(std::vector<float>& dst, std::span<const float> src, size_t offset, float gain) {
  if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
  float* d = dst.data() + offset;
  for (size_t i = 0; i < src.size(); ++i) d[i] += src[i] * gain;
}

void mixWrapped(std::vector<float>& loop, std::span<const float> src, size_t offset, float gain) {
  size_t n = loop.size();
  if (n == 0) return;
  offset %= n;
  size_t done = 0;
  while (done < src.size()) {
    size_t run = std::min(src.size() - done, n - offset);
    float* d = loop.data() + offset;
    const float* s = src.data() + done;
    for (size_t i = 0; i < run; ++i) d[i] += s[i] * gain;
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
  // Peaks land at `drive` before the clipper: only the loudest spikes get rounded off.
  float g = drive / p;
  for (float& s : buffer) s = softClip(s * g);
  normalize(buffer, target);
}

SoundData toSound(std::vector<float> samples) {
  SoundData d;
  d.sampleRate = kAudioSampleRate;
  d.samples = std::move(samples);
  return d;
}

}  // namespace eng::synth
