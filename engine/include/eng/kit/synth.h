#pragma once
// The sound kit: oscillators, envelopes, sweeps, filters and effects to build voices sample by
// sample, buffer helpers to layer them, and a step sequencer that renders seamless music loops.
// The game ships its sounds as functions built on this instead of files.
//
// Everything runs at kAudioSampleRate and is deterministic: noise comes from seeded generators, so
// a build yields the same samples on every run. The per-sample pieces are inline because voices
// call them millions of times while the game's sounds are generated.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "eng/sound_data.h"

// The per-sample functions must inline into the voices' loops; a call per sample costs more than
// the work inside.
#if defined(__GNUC__) || defined(__clang__)
#define ENG_SYNTH_INLINE inline __attribute__((always_inline))
#else
#define ENG_SYNTH_INLINE inline
#endif

namespace eng::synth {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;
constexpr float kRate = float(kAudioSampleRate);
constexpr float kSampleTime = 1.0f / kRate;

// Frequency of a MIDI note number (69 is A4, 440 Hz); fractions give detuned pitches.
inline float noteHz(float midi) {
  return 440.0f * std::exp2((midi - 69.0f) / 12.0f);
}
// Whole samples in a duration, rounded to nearest; never negative.
inline size_t samplesFor(float seconds) {
  return seconds > 0 ? size_t(std::lround(double(seconds) * kAudioSampleRate)) : 0;
}
// floor for |x| < 2^31. std::floor is a library call on baseline x86-64, slower than the
// arithmetic it is used around.
ENG_SYNTH_INLINE float floorFast(float x) {
  int32_t i = int32_t(x);
  return float(i - (x < float(i) ? 1 : 0));
}

// 2^y to about 2e-5 relative error; 0 far below (y < -126). For envelopes and sweeps, which call
// it every sample.
ENG_SYNTH_INLINE float fastExp2(float y) {
  if (y < -126.0f) return 0.0f;
  if (y > 127.0f) y = 127.0f;
  float whole = floorFast(y);
  float f = y - whole;
  float p = 1.0f +
            f * (0.69314718f +
                 f * (0.24022651f +
                      f * (0.05550411f + f * (0.00961813f + f * (0.00133336f + f * 0.00015404f)))));
  uint32_t bits = uint32_t(int32_t(whole) + 127) << 23;
  float scale;
  std::memcpy(&scale, &bits, sizeof scale);  // 2^whole, built from its exponent bits
  return p * scale;
}
ENG_SYNTH_INLINE float fastExp(float x) {
  return fastExp2(x * 1.44269504f);
}

// Decibels to a gain factor.
inline float dbToGain(float db) {
  return std::pow(10.0f, db / 20.0f);
}

namespace detail {
// sin(2π·cycles) by a least-maximum-error polynomial, accurate to 1e-6; constexpr so the table
// below is built by the compiler.
constexpr float sinPoly(double cycles) {
  double t = cycles - 0.5;  // -0.5..0.5, sin(2πc) = -sin(2πt)
  if (t > 0.25) t = 0.5 - t;
  if (t < -0.25) t = -0.5 - t;
  double x = 2 * 3.14159265358979323846 * t, x2 = x * x;
  return float(-x * (1 + x2 * (-0.16665682 + x2 * (0.0083123795 + x2 * -0.00018492598))));
}
constexpr int kSineTableSize = 2048;
struct SineTable {
  // One spare entry past the full cycle: a phase that rounds up to exactly 1 still reads inside.
  float v[kSineTableSize + 2];
  constexpr SineTable() : v() {
    for (int i = 0; i < kSineTableSize + 2; ++i) v[i] = sinPoly(double(i) / kSineTableSize);
  }
};
inline constexpr SineTable kSineTable{};
}  // namespace detail

// sin(2π·phase) for a phase in 0..1, from a table with linear steps: accurate to about 2e-6 and
// a few times faster than std::sin.
ENG_SYNTH_INLINE float sinPhase(float phase) {
  float x = phase * float(detail::kSineTableSize);
  int i = int(x);
  float f = x - float(i);
  const float* v = detail::kSineTable.v + i;
  return v[0] + (v[1] - v[0]) * f;
}
// sin(2π·cycles) for any number of cycles.
ENG_SYNTH_INLINE float sinCycles(float cycles) {
  return sinPhase(cycles - floorFast(cycles));
}

// Smooth saturation (a tanh look-alike) that stays strictly inside -1..1; about linear below 0.3.
ENG_SYNTH_INLINE float softClip(float x) {
  x = std::clamp(x, -3.0f, 3.0f);
  float x2 = x * x;
  return 0.9999f * x * (27 + x2) / (27 + 9 * x2);
}
// Overdrive: drive > 1 pushes the signal into softClip and rounds its waveform; an input peak of
// 1 comes out as 1.
ENG_SYNTH_INLINE float distort(float x, float drive) {
  return softClip(x * drive) / softClip(drive);
}

// ---- noise ----

// Xorshift generator: tiny, fast and the same on every platform.
class Noise {
 public:
  explicit Noise(uint32_t seed = 1) : state_(seed ? seed : 0x9e3779b9u) {}
  uint32_t nextU32() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  float uniform() { return float(nextU32() >> 8) * (1.0f / 16777216.0f); }  // 0..1
  float white() { return uniform() * 2 - 1; }                               // -1..1

 private:
  uint32_t state_;
};

// Pink (1/f) noise from white by a sum of one-pole filters; roughly -1..1.
class PinkNoise {
 public:
  explicit PinkNoise(uint32_t seed = 1) : white_(seed) {}
  float next() {
    float w = white_.white();
    b0_ = 0.99765f * b0_ + w * 0.0990460f;
    b1_ = 0.96300f * b1_ + w * 0.2965164f;
    b2_ = 0.57000f * b2_ + w * 1.0526913f;
    return (b0_ + b1_ + b2_ + w * 0.1848f) * 0.25f;
  }

 private:
  Noise white_;
  float b0_ = 0, b1_ = 0, b2_ = 0;
};

// ---- oscillators ----

enum class Wave { Sine, Square, Saw, Triangle, Noise, Pink };

// Phase-accumulating oscillator. Square and saw are band-limited (PolyBLEP) so high notes stay
// clean instead of whistling with aliases. Noise waves ignore the frequency.
class Oscillator {
 public:
  explicit Oscillator(Wave wave = Wave::Sine, float startPhase = 0, uint32_t seed = 1)
      : wave_(wave), phase_(startPhase - std::floor(startPhase)), white_(seed), pink_(seed) {}

  // Portion of the cycle a square wave spends high, 0.05..0.95 (0.5 is a plain square).
  void setDuty(float duty) { duty_ = std::clamp(duty, 0.05f, 0.95f); }
  float phase() const { return phase_; }

  // The next sample at freq Hz. phaseMod (in cycles) offsets this sample's phase, for FM voices.
  ENG_SYNTH_INLINE float next(float freq, float phaseMod = 0) {
    float dt = freq * kSampleTime;
    float p = phaseMod == 0 ? phase_ : wrap(phase_ + phaseMod);
    float out = 0;
    switch (wave_) {
      case Wave::Sine:
        out = sinPhase(p);
        break;
      case Wave::Saw:
        out = 2 * p - 1 - blep(p, dt);
        break;
      case Wave::Square:
        out = (p < duty_ ? 1.0f : -1.0f) + blep(p, dt) - blep(wrap(p - duty_ + 1), dt);
        out += 1 - 2 * duty_;  // keeps narrow pulses centred on zero
        break;
      case Wave::Triangle:
        out = p < 0.5f ? 4 * p - 1 : 3 - 4 * p;
        break;
      case Wave::Noise:
        out = white_.white();
        break;
      case Wave::Pink:
        out = pink_.next();
        break;
    }
    phase_ += dt;
    if (phase_ >= 1) phase_ -= floorFast(phase_);
    return out;
  }

 private:
  static float wrap(float p) { return p - floorFast(p); }
  // Correction around a unit step at phase 0, dt the phase increment per sample.
  static float blep(float p, float dt) {
    if (dt <= 0) return 0;
    if (p < dt) {
      float t = p / dt;
      return t + t - t * t - 1;
    }
    if (p > 1 - dt) {
      float t = (p - 1) / dt;
      return t * t + t + t + 1;
    }
    return 0;
  }

  Wave wave_;
  float duty_ = 0.5f;
  float phase_;
  Noise white_;
  PinkNoise pink_;
};

// ---- envelopes and sweeps ----

// Attack, decay, sustain, release. Times in seconds, sustain as a level 0..1. The attack rises
// linearly, decay and release fall on a curve that sounds like a natural fade.
struct Adsr {
  float attack = 0.005f;
  float decay = 0.1f;
  float sustain = 0.7f;
  float release = 0.1f;

  // Level at t seconds after the key went down, the key held for `hold` seconds. A release that
  // starts during attack or decay falls from the level reached by then.
  float at(float t, float hold) const {
    if (t < 0) return 0;
    if (t < hold) return held(t);
    float r = t - hold;
    if (r >= release) return 0;
    float u = 1 - r / release;
    return held(hold) * u * u;
  }
  // Seconds until the level reaches 0 for a key held `hold` seconds.
  float length(float hold) const { return std::max(hold, 0.0f) + release; }

 private:
  float held(float t) const {
    if (t < attack) return t / attack;
    float d = t - attack;
    if (d >= decay) return sustain;
    float u = 1 - d / decay;
    return sustain + (1 - sustain) * u * u;
  }
};

// An Adsr played out sample by sample: worked out every 16 samples and joined by straight lines,
// a fraction of the cost of calling Adsr::at for each sample and the same to the ear.
class AdsrRun {
 public:
  AdsrRun(const Adsr& env, float hold) : env_(env), hold_(hold) {}
  ENG_SYNTH_INLINE float next() {
    if (left_ == 0) {
      next_ += kStep;
      float target = env_.at(float(next_) * kSampleTime, hold_);
      slope_ = (target - level_) * (1.0f / kStep);
      left_ = kStep;
    }
    float v = level_;
    level_ += slope_;
    --left_;
    return v;
  }

 private:
  static constexpr int kStep = 16;
  Adsr env_;
  float hold_;
  float level_ = 0, slope_ = 0;
  int left_ = 0;
  long next_ = 0;  // sample index of the control point being approached
};

// Percussive envelope: a short linear attack then an exponential fall by 60 dB over `decay`.
ENG_SYNTH_INLINE float percussive(float t, float attack, float decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return fastExp(-6.9f * (t - attack) / decay);
}

// The same shapes as running generators, one multiply a sample, for voices that are rendered
// often. Decay falls as e^(-t/tau): to 37 % after tau seconds.
class Decay {
 public:
  explicit Decay(float tau, float start = 1)
      : level_(start), factor_(tau > 0 ? std::exp(-kSampleTime / tau) : 0.0f) {}
  ENG_SYNTH_INLINE float next() {
    float v = level_;
    level_ *= factor_;
    return v;
  }

 private:
  float level_, factor_;
};

// Running form of percussive(): linear attack, then down 60 dB over `decay`.
class Hit {
 public:
  Hit(float attack, float decay)
      : rise_(attack > 0 ? kSampleTime / attack : 1.0f), fall_(decay * (1 / 6.9f)) {}
  ENG_SYNTH_INLINE float next() {
    if (level_ < 1 && !falling_) {
      float v = level_;
      level_ += rise_;
      if (level_ >= 1) {
        level_ = 1;
        falling_ = true;
      }
      return v;
    }
    return fall_.next();
  }

 private:
  float rise_;
  Decay fall_;
  float level_ = 0;
  bool falling_ = false;
};

enum class Curve { Linear, Exponential };

// A value moving from `from` to `to` over `seconds`, then staying at `to`. Exponential sweeps
// move by equal ratios (equal musical intervals); with from and to of different signs or either
// zero they fall back to linear.
class Sweep {
 public:
  Sweep(float from, float to, float seconds, Curve curve = Curve::Exponential)
      : from_(from), to_(to), seconds_(seconds) {
    exponential_ = curve == Curve::Exponential && from != 0 && to != 0 && (from < 0) == (to < 0);
    octaves_ = exponential_ ? std::log2(to / from) : 0.0f;
  }
  ENG_SYNTH_INLINE float at(float t) const {
    float u = seconds_ > 0 ? std::clamp(t / seconds_, 0.0f, 1.0f) : 1.0f;
    if (u >= 1) return to_;
    return exponential_ ? from_ * fastExp2(octaves_ * u) : from_ + (to_ - from_) * u;
  }

 private:
  float from_, to_, seconds_;
  bool exponential_;
  float octaves_;
};

// ---- filters ----

// One-pole low or high pass: gentle 6 dB per octave slopes, for taming or thinning a voice.
class OnePole {
 public:
  enum class Mode { LowPass, HighPass };
  OnePole(Mode mode, float cutoffHz) : mode_(mode) { setCutoff(cutoffHz); }
  void setCutoff(float hz) {
    hz = std::clamp(hz, 1.0f, kRate * 0.49f);
    a_ = std::exp(-kTwoPi * hz * kSampleTime);
  }
  ENG_SYNTH_INLINE float process(float x) {
    low_ = x + a_ * (low_ - x);
    return mode_ == Mode::LowPass ? low_ : x - low_;
  }

 private:
  Mode mode_;
  float a_ = 0;
  float low_ = 0;
};

// Resonant two-pole filter (12 dB per octave). q near 0.7 is flat; higher q rings at the cutoff.
// Band pass keeps 0 dB at its centre.
class Biquad {
 public:
  enum class Mode { LowPass, BandPass, HighPass };
  Biquad(Mode mode, float cutoffHz, float q = 0.707f) : mode_(mode) { set(cutoffHz, q); }

  // Changing the cutoff costs a sine and a cosine; voices that sweep it do so every few samples.
  void set(float cutoffHz, float q) {
    float f = std::clamp(cutoffHz, 10.0f, kRate * 0.45f);
    float w = kTwoPi * f * kSampleTime;
    float alpha = std::sin(w) / (2 * std::max(q, 0.05f));
    float c = std::cos(w);
    float a0 = 1 + alpha;
    switch (mode_) {
      case Mode::LowPass:
        b0_ = (1 - c) / 2, b1_ = 1 - c, b2_ = (1 - c) / 2;
        break;
      case Mode::HighPass:
        b0_ = (1 + c) / 2, b1_ = -(1 + c), b2_ = (1 + c) / 2;
        break;
      case Mode::BandPass:
        b0_ = alpha, b1_ = 0, b2_ = -alpha;
        break;
    }
    b0_ /= a0, b1_ /= a0, b2_ /= a0;
    a1_ = -2 * c / a0;
    a2_ = (1 - alpha) / a0;
  }
  ENG_SYNTH_INLINE float process(float x) {
    float y = b0_ * x + s1_;
    s1_ = b1_ * x - a1_ * y + s2_;
    s2_ = b2_ * x - a2_ * y;
    return y;
  }

 private:
  Mode mode_;
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float s1_ = 0, s2_ = 0;
};

// ---- effects (each takes one sample and returns one, dry and wet mixed) ----

// Echo: repeats every `seconds`, each repeat `feedback` times the last and a little darker
// (damping 0..0.5).
class Echo {
 public:
  Echo(float seconds, float feedback, float wet, float damping = 0.3f, float dry = 1);
  ENG_SYNTH_INLINE float process(float x) {
    float d = line_[pos_];
    // Two-tap average rather than a recursive filter: no chain from one sample to the next, so
    // long loops run at memory speed.
    float tone = d + damping_ * (last_ - d);
    last_ = d;
    line_[pos_] = x + tone * feedback_;
    if (++pos_ == line_.size()) pos_ = 0;
    return x * dry_ + d * wet_;
  }
  // The same over a whole buffer in place, without the per-sample wrap test.
  void processBlock(std::span<float> buffer);

 private:
  std::vector<float> line_;
  size_t pos_ = 0;
  float feedback_, wet_, damping_, dry_;
  float last_ = 0;
};

struct ReverbSettings {
  float room = 0.7f;     // 0..1: longer tail
  float damping = 0.4f;  // 0..1: darker tail
  float wet = 0.25f;
  float dry = 1.0f;
};

// Small room reverb: parallel damped combs into series all-passes. A reverb for a send bus may
// run at half the sample rate (see renderLoop): its tail is dark anyway.
class Reverb {
 public:
  explicit Reverb(ReverbSettings settings = {}, float sampleRate = kRate);
  // The same as process() over a whole buffer in place, in runs that need no wrap test inside.
  void processBlock(std::span<float> buffer);
  ENG_SYNTH_INLINE float process(float x) {
    float in = x * 0.05f;
    float sum =
        combs_[0].process(in, feedback_, damping_) + combs_[1].process(in, feedback_, damping_) +
        combs_[2].process(in, feedback_, damping_) + combs_[3].process(in, feedback_, damping_);
    sum = allpasses_[1].process(allpasses_[0].process(sum));
    return x * dry_ + sum * wet_;
  }

 private:
  struct Comb {
    std::vector<float> line;
    size_t pos = 0;
    float last = 0;
    // The damping averages two neighbouring taps instead of filtering recursively: every trip
    // round the comb darkens the tail a little more, and no sample waits on the one before.
    ENG_SYNTH_INLINE float process(float x, float feedback, float damping) {
      float y = line[pos];
      float tone = y + damping * (last - y);
      last = y;
      line[pos] = x + tone * feedback;
      if (++pos == line.size()) pos = 0;
      return y;
    }
  };
  struct Allpass {
    std::vector<float> line;
    size_t pos = 0;
    ENG_SYNTH_INLINE float process(float x) {
      float b = line[pos];
      line[pos] = x + b * 0.5f;
      if (++pos == line.size()) pos = 0;
      return b - x;
    }
  };
  Comb combs_[4];
  Allpass allpasses_[2];
  float feedback_, damping_, wet_, dry_;
};

// Runs an effect over a buffer in place.
template <class Fx>
void process(std::span<float> buffer, Fx& fx) {
  if constexpr (requires { fx.processBlock(buffer); }) {
    fx.processBlock(buffer);
  } else {
    for (float& s : buffer) s = fx.process(s);
  }
}
// Runs an effect over a buffer that loops: the effect first hears the loop's last `warmup` samples
// so the tail of the end rings into the start and the loop joins without a seam.
template <class Fx>
void processLoop(std::vector<float>& buffer, Fx& fx, size_t warmup) {
  size_t n = buffer.size();
  if (n == 0) return;
  warmup = std::min(warmup, n);
  std::vector<float> tail(buffer.end() - std::ptrdiff_t(warmup), buffer.end());
  process(std::span<float>(tail), fx);
  process(std::span<float>(buffer), fx);
}

// ---- buffers ----

// A buffer of `seconds` filled with voice(i, t) for each sample i at time t.
template <class Voice>
std::vector<float> render(float seconds, Voice&& voice) {
  std::vector<float> out(samplesFor(seconds));
  for (size_t i = 0; i < out.size(); ++i) out[i] = voice(i, float(i) * kSampleTime);
  return out;
}

// Adds src·gain into dst from sample `offset` on; dst grows to fit.
void mixInto(std::vector<float>& dst, std::span<const float> src, size_t offset = 0,
             float gain = 1);
// Adds src·gain into a loop buffer from `offset`; what runs past the end wraps to the start.
void mixWrapped(std::vector<float>& loop, std::span<const float> src, size_t offset,
                float gain = 1);
void applyGain(std::span<float> buffer, float gain);
float peak(std::span<const float> buffer);
float rms(std::span<const float> buffer);
// Scales so the largest magnitude becomes `target`; silence stays silence.
void normalize(std::span<float> buffer, float target);
// Linear fades over the first or last `seconds`.
void fadeIn(std::span<float> buffer, float seconds);
void fadeOut(std::span<float> buffer, float seconds);
// Finishing stage for a whole sound: drives the peaks gently into saturation so rare spikes do not
// set the level, then normalizes to `target` peak.
void master(std::vector<float>& buffer, float target = 0.89f, float drive = 1.25f);
SoundData toSound(std::vector<float> samples);

// ---- step sequencer ----

// One note of a pattern: starts at a step, lasts `length` steps; pitch is a MIDI number.
struct Note {
  int step = 0;
  float pitch = 60;
  int length = 1;
  float velocity = 1;
};

struct Pattern {
  int steps = 16;
  std::vector<Note> notes;
};

// Reads a pattern written one token per step, tokens separated by spaces:
//   "A3", "C#4", "Bb2"  a note (chords join notes with '+': "A3+C4+E4")
//   "-"                 holds the notes of the previous step one step longer
//   "."                 rest
//   "X" / "x" / "o"     a hit at pitch 60 with velocity 1, 0.7 or 0.4 (drums)
// An unreadable token is logged as an error and rests.
Pattern parsePattern(std::string_view steps);

// Renders one note: frequency in Hz, seconds the key is held, velocity 0..1. The result may run
// past the hold (release, ring); the sequencer mixes all of it.
using Voice = std::function<std::vector<float>(float hz, float hold, float velocity)>;

struct Track {
  Voice voice;
  std::vector<Pattern> patterns;
  // Patterns to play one after another by index; -1 is a silent bar of the song's bar length.
  // Empty plays pattern 0 over and over.
  std::vector<int> order;
  float gain = 1;
  float reverbSend = 0;
  float echoSend = 0;  // into the song's tempo echo
  // Optional effect on the track's own loop (use processLoop inside so it stays seamless).
  std::function<void(std::vector<float>&)> effect;
  // 0..1: how far the kick track (see Song::duckSource) pushes this track down on each hit.
  float duck = 0;
  // Renders each pitch and length once at velocity 1 and scales it by each note's velocity: far
  // fewer renders, for voices whose velocity only sets the level.
  bool velocityAsGain = false;
};

struct Song {
  float bpm = 120;
  int stepsPerBeat = 4;
  int stepsPerBar = 16;
  int bars = 4;
  std::vector<Track> tracks;
  ReverbSettings reverb{0.75f, 0.4f, 1.0f, 0.0f};
  // The echo that tracks send to, timed in steps so its repeats land on the beat grid.
  struct EchoSettings {
    float steps = 3;  // a dotted eighth at four steps a beat
    float feedback = 0.35f;
    float damping = 0.3f;
  } echo;
  int duckSource = -1;  // index of the track whose notes duck the others, or -1
  float duckSeconds = 0.18f;
  float masterPeak = 0.89f;
};

// Steps in the whole loop.
inline long songSteps(const Song& s) {
  return long(s.stepsPerBar) * s.bars;
}
// Samples in the whole loop: the exact loop duration rounded once, so tempo never drifts.
size_t loopSamples(const Song& s);
// Sample at which a step starts (steps past the end wrap).
size_t stepSample(const Song& s, long step);

// Renders the song as one seamless loop of exactly loopSamples(song) samples: notes and reverb that
// ring past the end come back in at the start. Notes beyond the loop are dropped with a log line.
// Each distinct note of a track is rendered once and reused, so repeated patterns cost little.
std::vector<float> renderLoop(const Song& song);

// renderLoop a part at a time, for a thread that must be given back often: each step renders
// until `until` (a note, or some thousands of samples of mixing or effects, at least) and says
// whether the loop is done. The samples are renderLoop's.
class LoopRenderer {
 public:
  explicit LoopRenderer(Song song);
  ~LoopRenderer();
  LoopRenderer(const LoopRenderer&) = delete;
  LoopRenderer& operator=(const LoopRenderer&) = delete;
  bool step(std::chrono::steady_clock::time_point until);
  // The loop, finished first where it is not yet.
  std::vector<float> take();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace eng::synth
