// Writes every game sound to a 16-bit WAV for listening and prints its levels: peak, RMS, and for
// loops the jump between the last sample and the first (a seamless loop keeps it as small as the
// steps inside the loop).
//   soundcheck [output-folder]     (default: the current folder)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "eng/kit/synth.h"
#include "game/content/sound/Sounds.h"

namespace {

void put16(std::ofstream& f, uint16_t v) {
  f.put(char(v & 0xff)).put(char(v >> 8));
}
void put32(std::ofstream& f, uint32_t v) {
  put16(f, uint16_t(v & 0xffff));
  put16(f, uint16_t(v >> 16));
}

bool writeWav(const std::string& path, const eng::SoundData& d) {
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  uint32_t bytes = uint32_t(d.samples.size() * 2);
  f.write("RIFF", 4);
  put32(f, 36 + bytes);
  f.write("WAVEfmt ", 8);
  put32(f, 16);
  put16(f, 1);  // PCM
  put16(f, 1);  // mono
  put32(f, uint32_t(d.sampleRate));
  put32(f, uint32_t(d.sampleRate * 2));
  put16(f, 2);
  put16(f, 16);
  f.write("data", 4);
  put32(f, bytes);
  std::vector<int16_t> pcm(d.samples.size());
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = int16_t(std::lround(std::clamp(d.samples[i], -1.0f, 1.0f) * 32767));
  // WAV is little-endian, as is every machine this tool runs on.
  f.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(bytes));
  return bool(f);
}

// Largest step between neighbouring samples: the yardstick for the loop seam.
float largestStep(const std::vector<float>& s) {
  float m = 0;
  for (size_t i = 1; i < s.size(); ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : ".";
  double total = 0;
  int failures = 0;
  std::printf("%-20s %7s %7s %8s %8s %10s %8s\n", "sound", "seconds", "peak", "rms dB", "ms",
              "seam", "max step");
  for (const auto& e : sound::allSounds()) {
    auto t0 = std::chrono::steady_clock::now();
    eng::SoundData d = e.make();
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    total += ms;
    float p = eng::synth::peak(d.samples);
    float r = eng::synth::rms(d.samples);
    float seam = d.samples.empty() ? 0 : std::fabs(d.samples.front() - d.samples.back());
    std::printf("%-20s %7.2f %7.3f %8.1f %8.1f %10s %8.4f\n", e.name, d.seconds(), p,
                20 * std::log10(std::max(r, 1e-9f)), ms,
                e.loop ? std::to_string(seam).substr(0, 8).c_str() : "-", largestStep(d.samples));
    if (p >= 1.0f || p < 0.05f) ++failures;
    if (e.loop && seam > largestStep(d.samples)) ++failures;
    if (!writeWav(dir + "/" + e.name + ".wav", d)) {
      std::fprintf(stderr, "Cannot write %s/%s.wav\n", dir.c_str(), e.name);
      ++failures;
    }
  }
  std::printf("all sounds: %.1f ms\n", total);
  return failures == 0 ? 0 : 1;
}
