/*
 * Checks the sound kit by measuring the samples it makes rather than comparing them with stored
 * recordings. Small helpers render a steady sine, count its cycles and compare levels before and
 * after a filter. Oscillators, envelopes and filters are tested first on their own, then echo and
 * reverb by sending a single impulse through them. The last tests go from pattern text through
 * songs and tracks to a rendered loop, with a log capture to check what is reported.
 */
#include "eng/kit/synth.h"

#include <gtest/gtest.h>

#include <cmath>

#include "eng/log.h"

using namespace eng::synth;

namespace {

// Counts steps from below zero to zero or above, one for each cycle of a simple wave, so over one
// second the result is the frequency. A wave that starts at zero has no sample before it to count,
// hence the tolerance of one in the test.
int risingZeroCrossings(const std::vector<float>& s) {
  int n = 0;
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) ++n;
  return n;
}

std::vector<float> sine(float hz, float seconds) {
  Oscillator o(Wave::Sine);
  return render(seconds, [&](size_t, float) { return o.next(hz); });
}

// RMS gain of a filter for a steady sine, measured after the filter has settled.
template <class F>
float gainAt(F filter, float hz) {
  // The filter is passed by value, so its state from this run does not leak back to the caller.
  std::vector<float> in = sine(hz, 0.5f), out(in.size());
  for (size_t i = 0; i < in.size(); ++i) out[i] = filter.process(in[i]);
  // The first half, 0.25 s, is left out of both levels, so the filter's start-up does not distort
  // the ratio.
  size_t settle = in.size() / 2;
  return rms(std::span(out).subspan(settle)) / rms(std::span(in).subspan(settle));
}

}  // namespace

TEST(Synth, OscillatorsRunAtTheirFrequency) {
  for (Wave w : {Wave::Sine, Wave::Square, Wave::Saw, Wave::Triangle}) {
    for (float hz : {55.0f, 440.0f, 3520.0f}) {
      Oscillator o(w, 0.1f);
      auto s = render(1.0f, [&](size_t, float) { return o.next(hz); });
      EXPECT_NEAR(risingZeroCrossings(s), hz, 1.0) << "wave " << int(w) << " at " << hz << " Hz";
      EXPECT_LE(peak(s), 1.2f);  // band-limiting overshoots a little, never wildly
    }
  }
}

// A plain wave of +1 for a quarter of the cycle and -1 for the rest would average 0.25 - 0.75 =
// -0.5. The mean near 0 shows that the oscillator takes this offset out, while the share of
// positive samples stays at a quarter.
TEST(Synth, SquareDutySetsTheHighPortionAndStaysCentred) {
  Oscillator o(Wave::Square);
  o.setDuty(0.25f);
  auto s = render(1.0f, [&](size_t, float) { return o.next(100.0f); });
  double sum = 0;
  size_t high = 0;
  for (float v : s) {
    sum += v;
    high += v > 0 ? 1 : 0;
  }
  EXPECT_NEAR(double(high) / double(s.size()), 0.25, 0.01);
  EXPECT_NEAR(sum / double(s.size()), 0.0, 0.01);
}

// The argument counts whole cycles, not radians, so 0.25 is the crest. The range covers negative
// values and several turns to check the wrapping.
TEST(Synth, SineIsAccurate) {
  for (float c = -2.0f; c < 2.0f; c += 0.001f)
    ASSERT_NEAR(sinCycles(c), std::sin(kTwoPi * c), 1e-5f) << c;
}

TEST(Synth, NoiseRepeatsForASeedAndDiffersAcrossSeeds) {
  // Builds a new oscillator on each call, so equal seeds start from equal state and whole buffers
  // can be compared exactly.
  auto take = [](Wave w, uint32_t seed) {
    Oscillator o(w, 0, seed);
    return render(0.01f, [&](size_t, float) { return o.next(0); });
  };
  for (Wave w : {Wave::Noise, Wave::Pink}) {
    EXPECT_EQ(take(w, 7), take(w, 7));
    EXPECT_NE(take(w, 7), take(w, 8));
    EXPECT_GT(rms(take(w, 3)), 0.05f);
  }
}

TEST(Synth, AdsrShape) {
  // Attack 0.01 s, decay 0.1 s, sustain level 0.5, release 0.2 s. With the note held for 0.5 s the
  // sound ends at 0.5 + 0.2 = 0.7 s.
  Adsr env{0.01f, 0.1f, 0.5f, 0.2f};
  const float hold = 0.5f;
  EXPECT_FLOAT_EQ(env.at(0, hold), 0);
  EXPECT_FLOAT_EQ(env.at(0.005f, hold), 0.5f);  // linear attack
  EXPECT_FLOAT_EQ(env.at(0.01f, hold), 1);
  EXPECT_FLOAT_EQ(env.at(0.11f, hold), 0.5f);  // decayed to sustain
  EXPECT_FLOAT_EQ(env.at(0.4f, hold), 0.5f);
  EXPECT_NEAR(env.at(0.7f, hold), 0, 1e-6f);  // released
  EXPECT_FLOAT_EQ(env.length(hold), 0.7f);
  // Starts above any level the envelope reaches, so the first comparison passes.
  float last = 2;
  for (float t = 0.01f; t < 0.7f; t += 0.001f) {  // never rises after the attack
    float v = env.at(t, hold);
    EXPECT_LE(v, last + 1e-6f) << t;
    last = v;
  }
  // Let go during the attack: the release starts where the attack got to, without a jump.
  EXPECT_NEAR(env.at(0.005f, 0.005f), 0.5f, 1e-4f);
  // By now the release has run for 0.095 s of its 0.2 s, from the 0.5 reached at the moment of
  // letting go.
  EXPECT_LT(env.at(0.1f, 0.005f), 0.5f);
}

TEST(Synth, RunningEnvelopesFollowTheirClosedForms) {
  Hit hit(0.01f, 0.3f);
  Decay decay(0.2f, 0.5f);
  // The first next() has to return the value for time 0, not for one sample later, or the running
  // form would lag behind the formula throughout.
  for (size_t i = 0; i < samplesFor(0.6f); ++i) {
    float t = float(i) * kSampleTime;
    ASSERT_NEAR(hit.next(), percussive(t, 0.01f, 0.3f), 2e-3f) << t;
    ASSERT_NEAR(decay.next(), 0.5f * std::exp(-t / 0.2f), 1e-4f) << t;
  }
}

// Halfway, the exponential sweep is at 1000 * sqrt(250 / 1000) = 500 and the linear one at (1000 +
// 250) / 2 = 625. Times before the start or past the end hold the end values.
TEST(Synth, SweepsMoveByRatioOrLinearly) {
  Sweep expo{1000, 250, 1, Curve::Exponential};
  EXPECT_NEAR(expo.at(0.5f), 500, 0.05f);  // geometric middle: one octave down of two
  EXPECT_FLOAT_EQ(expo.at(2), 250);
  Sweep lin{1000, 250, 1, Curve::Linear};
  EXPECT_NEAR(lin.at(0.5f), 625, 0.01f);
  EXPECT_FLOAT_EQ(lin.at(-1), 1000);
}

TEST(Synth, FiltersPassAndCutWhereTheyShould) {
  using M = Biquad::Mode;
  // A filter measured at one frequency, with the range its gain must fall in. The lambdas capture
  // nothing, so they fit a plain function pointer, and each builds a new filter.
  struct Case {
    const char* name;
    float hz;
    float lo, hi;
    float (*measure)(float);
  };
  // The ranges follow from the filters' order: at cutoff a one-pole passes about 0.707. Two
  // octaves up it would still pass about 0.24, while the second-order low pass is down to about
  // 0.06, under the 0.08 allowed here.
  const Case cases[] = {
      {"one-pole low pass below", 50, 0.97f, 1.01f,
       [](float f) { return gainAt(OnePole(OnePole::Mode::LowPass, 1000), f); }},
      {"one-pole low pass at cutoff", 1000, 0.66f, 0.75f,
       [](float f) { return gainAt(OnePole(OnePole::Mode::LowPass, 1000), f); }},
      {"one-pole high pass below", 50, 0.0f, 0.08f,
       [](float f) { return gainAt(OnePole(OnePole::Mode::HighPass, 1000), f); }},
      {"biquad low pass at cutoff", 1000, 0.68f, 0.73f,
       [](float f) { return gainAt(Biquad(M::LowPass, 1000), f); }},
      {"biquad low pass two octaves up", 4000, 0.0f, 0.08f,
       [](float f) { return gainAt(Biquad(M::LowPass, 1000), f); }},
      {"resonant low pass peaks at cutoff", 1000, 3.5f, 4.5f,
       [](float f) { return gainAt(Biquad(M::LowPass, 1000, 4), f); }},
      {"band pass at centre", 1000, 0.97f, 1.03f,
       [](float f) { return gainAt(Biquad(M::BandPass, 1000, 5), f); }},
      {"band pass an octave off", 2000, 0.0f, 0.2f,
       [](float f) { return gainAt(Biquad(M::BandPass, 1000, 5), f); }},
      {"high pass an octave below", 500, 0.0f, 0.3f,
       [](float f) { return gainAt(Biquad(M::HighPass, 1000), f); }},
  };
  for (const Case& c : cases) {
    float g = c.measure(c.hz);
    EXPECT_GE(g, c.lo) << c.name;
    EXPECT_LE(g, c.hi) << c.name;
  }
}

TEST(Synth, ClippingStaysInsideUnitRange) {
  for (float x : {-100.0f, -3.0f, -1.0f, 0.0f, 0.2f, 2.9f, 1e6f})
    EXPECT_LT(std::fabs(softClip(x)), 1.0f) << x;
  EXPECT_NEAR(softClip(0.1f), 0.1f, 0.001f);
  EXPECT_NEAR(distort(-1, 4), -1, 1e-5f);
  EXPECT_GT(distort(0.3f, 4), 0.6f);  // driven: quiet parts come up
  std::vector<float> loud = sine(100, 0.1f);
  // Pushes the peak to about 5, so master has to bring it down to exactly the level asked for.
  applyGain(loud, 5);
  master(loud, 0.8f);
  EXPECT_NEAR(peak(loud), 0.8f, 1e-5f);
}

// One impulse makes the repeats readable: the first comes back at the mix level 0.6, and feedback
// halves each later one to 0.3 and 0.15. The buffer of 0.35 s has room for the three.
TEST(Synth, EchoRepeatsAtItsDelayWithFeedback) {
  Echo echo(0.1f, 0.5f, 0.6f, 0.0f);
  std::vector<float> s(samplesFor(0.35f), 0.0f);
  s[0] = 1;
  process(s, echo);
  const size_t d = samplesFor(0.1f);
  EXPECT_FLOAT_EQ(s[0], 1);
  EXPECT_FLOAT_EQ(s[d], 0.6f);
  EXPECT_FLOAT_EQ(s[2 * d], 0.3f);
  EXPECT_FLOAT_EQ(s[3 * d], 0.15f);
  EXPECT_FLOAT_EQ(s[d / 2], 0);
}

TEST(Synth, ReverbTailDecays) {
  Reverb reverb({0.7f, 0.4f, 1.0f, 0.0f});
  std::vector<float> s(samplesFor(3.0f), 0.0f);
  s[0] = 1;
  process(s, reverb);
  // Takes the average level between two times in seconds, not a sum, so windows of different
  // length can be compared.
  auto energy = [&](float from, float to) {
    return rms(std::span(s).subspan(samplesFor(from), samplesFor(to - from)));
  };
  EXPECT_GT(energy(0.05f, 0.3f), 0.0f);
  EXPECT_LT(energy(1.5f, 3.0f), energy(0.05f, 0.3f) * 0.1f);
  EXPECT_LT(peak(s), 1.0f);
}

// The impulse sits 10 samples before the end. Its echo, 0.1 s later, passes the end and has to
// land at samplesFor(0.1) - 10 from the start, with the impulse itself unchanged.
TEST(Synth, LoopedEffectRingsFromTheEndIntoTheStart) {
  std::vector<float> loop(samplesFor(1.0f), 0.0f);
  loop[loop.size() - 10] = 1;
  Echo echo(0.1f, 0.0f, 0.5f, 0.0f);
  processLoop(loop, echo, samplesFor(0.5f));
  EXPECT_FLOAT_EQ(loop[samplesFor(0.1f) - 10], 0.5f);
  EXPECT_FLOAT_EQ(loop[loop.size() - 10], 1);
}

TEST(Synth, ParsesPatterns) {
  // Each token is one step. A hold lengthens what sounds before it, "+" puts several notes on one
  // step, and X, x and o are hits at velocity 1, 0.7 and 0.4. Ten steps give seven notes, as the
  // chord counts twice and the holds and the rest add none.
  Pattern p = parsePattern("A3 - - . C#4+E4 - X o x Bb2");
  EXPECT_EQ(p.steps, 10);
  ASSERT_EQ(p.notes.size(), 7u);
  EXPECT_EQ(p.notes[0].pitch, 57);
  EXPECT_EQ(p.notes[0].length, 3);
  EXPECT_EQ(p.notes[1].step, 4);
  EXPECT_EQ(p.notes[1].pitch, 61);
  EXPECT_EQ(p.notes[2].pitch, 64);
  EXPECT_EQ(p.notes[2].length, 2);
  EXPECT_EQ(p.notes[3].velocity, 1.0f);
  EXPECT_EQ(p.notes[4].velocity, 0.4f);
  EXPECT_EQ(p.notes[5].velocity, 0.7f);
  EXPECT_EQ(p.notes[6].pitch, 46);

  eng::LogCapture capture;
  Pattern bad = parsePattern("C4 H2 - C4+Q");
  EXPECT_EQ(bad.steps, 4);
  // Only the first C4 is kept: one bad name in "C4+Q" drops the whole step, yet bad steps still
  // take up their time, so the pattern keeps its four steps.
  EXPECT_EQ(bad.notes.size(), 1u);
  EXPECT_EQ(bad.notes[0].length, 1);  // a hold after a bad step holds nothing
  EXPECT_TRUE(capture.hasError("Pattern step 1 is not a note: 'H2'"));
  EXPECT_EQ(capture.countContaining("is not a note"), 2);
}

TEST(Synth, SequencerLoopIsExactAndWrapsTails) {
  struct Case {
    float bpm;
    int bars;
    size_t samples;
  };
  // 150 bpm, 16 bars of 4 beats: 25.6 s; 97 bpm, 3 bars: 7.4226... s.
  for (Case c : {Case{150, 16, 1128960}, Case{97, 3, 327340}}) {
    Song song;
    song.bpm = c.bpm;
    song.bars = c.bars;
    EXPECT_EQ(loopSamples(song), c.samples);
    // The step after the last is the first one again, so its position wraps to 0 instead of giving
    // the loop's length.
    EXPECT_EQ(stepSample(song, songSteps(song)), 0u);
    EXPECT_EQ(stepSample(song, songSteps(song) / 2), c.samples / 2);
    EXPECT_LT(stepSample(song, songSteps(song) - 1), c.samples);
  }

  // A held note on the last step rings on past the end and must come back in at the start.
  Song song;
  song.bpm = 120;
  song.bars = 1;
  song.masterPeak = 1;
  Track t;
  t.voice = [](float, float hold, float) { return std::vector<float>(samplesFor(hold), 0.5f); };
  t.patterns.push_back(parsePattern(". . . . . . . . . . . . . . . C4 - - -"));
  // The text has 19 steps because of the holds. Cutting the pattern to one bar leaves the note its
  // length of 4, so it sounds on step 15 and then on steps 0 to 2 of the loop.
  t.patterns[0].steps = 16;
  song.tracks.push_back(t);
  eng::LogCapture capture;
  auto loop = renderLoop(song);
  ASSERT_EQ(loop.size(), loopSamples(song));
  const size_t step = loop.size() / 16;
  EXPECT_GT(loop[0], 0.1f);
  EXPECT_GT(loop[2 * step], 0.1f);
  // A step is really 5512.5 samples and was rounded down, so the note ends a sample or two after 3
  // * step. The extra 10 samples get clear of it.
  EXPECT_EQ(loop[3 * step + 10], 0.0f);
  EXPECT_EQ(loop[14 * step], 0.0f);
  // A tail that wraps is normal and must not be reported as a dropped note.
  EXPECT_EQ(capture.lines().size(), 0u);
}

TEST(Synth, SequencerPlaysTheOrderAndReportsOverflow) {
  Song song;
  song.bpm = 120;
  song.bars = 3;
  song.masterPeak = 1;
  Track t;
  int renders = 0;
  t.voice = [&](float, float, float) {
    ++renders;
    return std::vector<float>(10, 1.0f);
  };
  t.patterns.push_back(parsePattern("C4 . . . . . . . . . . . . . . ."));
  // The -1 is a silent bar. Three bars hold 48 steps, so the fourth entry would start at step 48,
  // just past the end.
  t.order = {0, -1, 0, 0};  // one pattern too many: its note falls outside the loop
  song.tracks.push_back(t);
  eng::LogCapture capture;
  auto loop = renderLoop(song);
  EXPECT_GT(loop[0], 0);
  EXPECT_EQ(loop[stepSample(song, 16)], 0);
  EXPECT_GT(loop[stepSample(song, 32)], 0);
  EXPECT_EQ(renders, 1);  // the same note twice is rendered once
  EXPECT_TRUE(capture.hasError("Track 0: 1 notes fall outside the loop and were dropped"));
}

TEST(Synth, VelocityAsGainRendersOnceAndScales) {
  // For a voice whose velocity only sets its level, both ways give the same loop.
  auto render = [](bool asGain, std::vector<float>& asked) {
    Song song;
    song.bpm = 120;
    song.bars = 1;
    Track t;
    // Records each velocity it is asked for, and returns a sound whose level is exactly that
    // velocity, the condition for both ways to agree.
    t.voice = [&](float, float, float v) {
      asked.push_back(v);
      return std::vector<float>(10, v);
    };
    t.patterns.push_back(parsePattern("X . . . . . . . o . . . x . . ."));
    t.velocityAsGain = asGain;
    song.tracks.push_back(t);
    return renderLoop(song);
  };
  std::vector<float> perVelocity, once;
  auto expected = render(false, perVelocity);
  auto loop = render(true, once);
  // X, o and x have three velocities, so three sounds are rendered. With velocity as gain, one
  // sound at full velocity is rendered and scaled for each note.
  EXPECT_EQ(perVelocity.size(), 3u);
  EXPECT_EQ(once, std::vector<float>{1.0f});
  // Has to stop the test on failure, since the loop below reads both buffers by the same index.
  ASSERT_EQ(loop.size(), expected.size());
  for (size_t i = 0; i < loop.size(); ++i) ASSERT_NEAR(loop[i], expected[i], 1e-6f) << i;
}
