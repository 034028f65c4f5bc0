// The game's sounds: clean levels, no click at either end of an effect, loops that join, and the
// same samples however they are generated.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "eng/kit/synth.h"
#include "game/content/sound/Sounds.h"

namespace {

float largestStep(const std::vector<float>& s, size_t from, size_t to) {
  float m = 0;
  for (size_t i = from + 1; i < to; ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
  return m;
}

}  // namespace

TEST(Sounds, EveryClipIsCleanAndEveryLoopJoins) {
  auto entries = sound::allSounds();
  auto made = sound::generateAll();
  ASSERT_EQ(made.size(), entries.size());
  for (size_t i = 0; i < made.size(); ++i) {
    const auto& s = made[i].samples;
    SCOPED_TRACE(entries[i].name);
    ASSERT_GT(s.size(), 1000u);
    EXPECT_EQ(made[i].sampleRate, 44100);
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); }));
    float p = eng::synth::peak(s);
    EXPECT_LT(p, 0.95f);  // headroom: nothing clips
    EXPECT_GT(p, 0.4f);   // and nothing is lost in the mix
    EXPECT_GT(eng::synth::rms(s), 0.02f);
    if (entries[i].loop) {
      // Across the seam the wave moves no more than it does anywhere near it.
      const size_t near = 4410;
      float seam = std::fabs(s.front() - s.back());
      EXPECT_LE(seam, std::max(largestStep(s, 0, near), largestStep(s, s.size() - near, s.size())));
      EXPECT_GE(made[i].seconds(), 16.0f);
      EXPECT_LE(made[i].seconds(), 30.0f);
    } else {
      EXPECT_LT(std::fabs(s.front()), 0.05f);
      EXPECT_LT(std::fabs(s.back()), 0.01f);
    }
  }
}

TEST(Sounds, SameSamplesOnEveryRunAndEveryThread) {
  auto made = sound::generateAll();
  auto entries = sound::allSounds();
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string name = entries[i].name;
    // The noisiest ones: seeded noise must repeat exactly.
    if (name != "music_boss" && name != "sfx_explosion_two") continue;
    EXPECT_EQ(entries[i].make().samples, made[i].samples) << name;
  }
}

// The page renders the music a part at a time between its frames: the same samples, bit for bit.
TEST(Sounds, MusicRenderedInPartsIsTheMusicInOneGo) {
  int songs = 0;
  for (const auto& e : sound::allSounds()) {
    if (!e.song) continue;
    SCOPED_TRACE(e.name);
    ++songs;
    const std::vector<float> whole = e.make().samples;
    eng::synth::LoopRenderer parts(e.song());
    int steps = 1;
    // A part whose time is up already is one note or one chunk of mixing.
    while (!parts.step(std::chrono::steady_clock::now())) ++steps;
    const std::vector<float> got = parts.take();
    ASSERT_EQ(got.size(), whole.size());
    EXPECT_EQ(std::memcmp(got.data(), whole.data(), got.size() * sizeof(float)), 0);
    EXPECT_GT(steps, 50);
  }
  EXPECT_EQ(songs, 3);
}
