#pragma once
// PCM sample data as the sound kit makes it and audio clips hold it: mono float samples in -1..1.
#include <vector>

namespace eng {

constexpr int kAudioSampleRate = 44100;

struct SoundData {
  int sampleRate = kAudioSampleRate;
  std::vector<float> samples;
  float seconds() const {
    return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f;
  }
};

}  // namespace eng
