/*
 * Synthesises single notes as buffers of float samples. Each instrument keeps its oscillators,
 * noise, filters and envelopes as locals and gives render a lambda that works out one sample from
 * its index and time, so notes share no state. Those locals step forward on each call, so samples
 * have to be computed in order from index 0. The drums other than riser, the two plucks and the
 * bell have a fixed length and ignore the hold; the other voices size their buffer from it.
 * Velocity scales the level and, in several voices, the brightness too.
 */
#include "game/content/sound/Instruments.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sound {

using namespace eng::synth;

namespace {

// Filter sweeps recompute coefficients every few samples: inaudible steps, a fraction of the cost.
constexpr size_t kControlEvery = 32;

// Gives pitches their own repeatable noise seed. 110 Hz becomes 14410 before the multiplication,
// which wraps modulo 2^32; the multiplier is odd, so different integers still give different
// results. Pitches less than 1/131 Hz apart may share a seed.
uint32_t seedOf(float hz, uint32_t salt) {
  return uint32_t(hz * 131.0f) * 2654435761u + salt;
}

// 808-style metal: six squares at inharmonic ratios. Plain squares: their aliases only add to
// the clang, so the band-limited oscillator would be wasted here.
struct Metal {
  // Start phases in cycles, spread out so the squares do not all begin high: the first sample has
  // three at +1 and three at -1, which sum to zero.
  float phase[6] = {0.1f, 0.3f, 0.7f, 0.2f, 0.9f, 0.5f};
  float next() {
    static constexpr float kStep[6] = {410.6f * kSampleTime,  608.8f * kSampleTime,
                                       739.2f * kSampleTime,  1045.4f * kSampleTime,
                                       1080.0f * kSampleTime, 1600.0f * kSampleTime};
    float s = 0;
    for (int i = 0; i < 6; ++i) {
      phase[i] += kStep[i];
      // One subtraction is enough to wrap, since each step is far below a whole cycle.
      if (phase[i] >= 1) phase[i] -= 1;
      s += phase[i] < 0.5f ? 1.0f : -1.0f;
    }
    return s * (1.0f / 6);
  }
};

}  // namespace

// ---- drums ----

Samples kick(float, float, float v) {
  Oscillator body(Wave::Sine);
  Sweep pitch{165, 46, 0.09f};
  Noise click(11);
  OnePole clickTone(OnePole::Mode::HighPass, 1800);
  Hit env(0.0015f, 0.42f), clickEnv(0.0003f, 0.01f);
  return render(0.4f, [&](size_t, float t) {
    // A Hit envelope holds its own position, so it must be stepped exactly once per sample, unlike
    // percussive, which is worked out from t.
    float s = body.next(pitch.at(t)) * env.next();
    s += clickTone.process(click.white()) * clickEnv.next() * 0.6f;
    // Velocity is applied after the distortion, so a soft hit is quieter but keeps the same tone.
    return distort(s, 2.0f) * v;
  });
}

Samples softKick(float, float, float v) {
  Oscillator body(Wave::Sine);
  Sweep pitch{110, 48, 0.07f};
  Hit env(0.003f, 0.32f);
  return render(0.35f, [&](size_t, float t) {
    return distort(body.next(pitch.at(t)) * env.next(), 1.3f) * v;
  });
}

Samples snare(float, float, float v) {
  Oscillator tone(Wave::Triangle);
  Sweep pitch{240, 175, 0.04f};
  Noise noise(23);
  Biquad band(Biquad::Mode::BandPass, 3200, 0.55f);
  OnePole thin(OnePole::Mode::HighPass, 700);
  Hit bodyEnv(0.001f, 0.1f), rattleEnv(0.001f, 0.24f);
  return render(0.32f, [&](size_t, float t) {
    float body = tone.next(pitch.at(t)) * bodyEnv.next() * 0.55f;
    float rattle = thin.process(band.process(noise.white())) * rattleEnv.next() * 1.6f;
    // Body and rattle share one distortion stage, so a loud body also squeezes the rattle.
    return distort(body + rattle, 1.6f) * v;
  });
}

Samples closedHat(float, float, float v) {
  Noise noise(31);
  Metal metal;
  Biquad high(Biquad::Mode::HighPass, 7500, 0.8f);
  return render(0.09f, [&](size_t, float t) {
    float s = high.process(noise.white() * 0.6f + metal.next() * 0.5f);
    // Velocity sets the decay as well as the level: 0.08 s at 1, 0.065 s at 0.5. The 0.09 s buffer
    // leaves room for the longest.
    return s * percussive(t, 0.0005f, 0.05f + 0.03f * v) * v;
  });
}

Samples openHat(float, float, float v) {
  Noise noise(37);
  Metal metal;
  Biquad high(Biquad::Mode::HighPass, 6500, 0.7f);
  return render(0.5f, [&](size_t, float t) {
    float s = high.process(noise.white() * 0.6f + metal.next() * 0.5f);
    return s * percussive(t, 0.001f, 0.4f) * v * 0.8f;
  });
}

Samples shaker(float, float, float v) {
  Noise noise(41);
  Biquad band(Biquad::Mode::BandPass, 6500, 1.2f);
  return render(0.12f, [&](size_t, float t) {
    // A 12 ms linear rise gives a soft grain instead of a tick. The decay is down to about 1% when
    // the 0.12 s buffer ends.
    float env = t < 0.012f ? t / 0.012f : fastExp(-(t - 0.012f) / 0.025f);
    return band.process(noise.white()) * env * v * 1.4f;
  });
}

Samples crash(float, float, float v) {
  Noise noise(43);
  Metal metal;
  Biquad high(Biquad::Mode::HighPass, 4200, 0.6f);
  OnePole soften(OnePole::Mode::LowPass, 12000);
  return render(2.0f, [&](size_t i, float t) {
    // Falls from 15000 Hz at the start to about 5400 Hz at 2 s, so the highs die before the rest.
    // Index 0 passes the test, so the constructor's cutoff is replaced before the first sample is
    // filtered.
    if (i % kControlEvery == 0) soften.setCutoff(12000 * fastExp(-t * 0.8f) + 3000);
    float s = soften.process(high.process(noise.white() * 0.7f + metal.next() * 0.4f));
    return s * percussive(t, 0.002f, 1.9f) * v * 0.7f;
  });
}

Samples tom(float hz, float, float v) {
  Oscillator body(Wave::Sine);
  // Starts 1.6 times above the note, about eight semitones, and drops onto it: a 100 Hz tom begins
  // at 160 Hz.
  Sweep pitch{hz * 1.6f, hz, 0.06f};
  Noise noise(seedOf(hz, 47));
  OnePole dull(OnePole::Mode::LowPass, 1500);
  return render(0.5f, [&](size_t, float t) {
    float s = body.next(pitch.at(t)) * percussive(t, 0.001f, 0.45f);
    s += dull.process(noise.white()) * percussive(t, 0.001f, 0.05f) * 0.4f;
    return distort(s, 1.8f) * v;
  });
}

Samples impact(float, float, float v) {
  Oscillator boom(Wave::Sine);
  Sweep pitch{95, 32, 0.7f};
  PinkNoise rumble(53);
  Biquad dark(Biquad::Mode::LowPass, 700, 0.7f);
  return render(2.2f, [&](size_t, float t) {
    float s = boom.next(pitch.at(t)) * percussive(t, 0.002f, 1.8f);
    s += dark.process(rumble.next()) * percussive(t, 0.004f, 1.0f) * 0.9f;
    return distort(s, 2.2f) * v;
  });
}

Samples riser(float, float hold, float v) {
  Noise noise(59);
  Biquad band(Biquad::Mode::BandPass, 300, 2.2f);
  // The sweep spans the whole note, so hold must be above zero; it is also the buffer length and
  // the divisor for u below.
  Sweep center{300, 9000, hold};
  return render(hold, [&](size_t i, float t) {
    if (i % kControlEvery == 0) band.set(center.at(t), 2.2f);
    float u = t / hold;
    float tail = std::min(1.0f, (hold - t) / 0.01f);  // ends cleanly on the downbeat
    // Squaring u keeps the swell low for longer: halfway through, the level is only a quarter.
    return band.process(noise.white()) * u * u * tail * v * 1.5f;
  });
}

// ---- pitched ----

Samples bass(const BassTone& tone, float hz, float hold, float v) {
  Oscillator saw(Wave::Saw), sub(Wave::Square, 0.25f);
  Biquad filter(Biquad::Mode::LowPass, 2000, 1.4f);
  Adsr shape{0.003f, 0.12f, 0.75f, tone.release};
  AdsrRun env(shape, hold);
  // How far the filter opens above its resting cutoff. With brightness 1 this is 2400 Hz at full
  // velocity and 1800 Hz at half.
  float open = 2400 * tone.brightness * (0.5f + 0.5f * v);
  return render(shape.length(hold), [&](size_t i, float t) {
    // The resting cutoff follows the pitch, so high notes are not muffled. A 55 Hz note at full
    // velocity and brightness 1 starts at 110 + 140 + 2400 = 2650 Hz and closes towards 250 Hz.
    if (i % kControlEvery == 0) filter.set(hz * 2 + 140 + open * fastExp(-t / 0.09f), 1.4f);
    float s = filter.process(saw.next(hz) * 0.7f + sub.next(hz * 0.5f) * 0.5f);
    // The envelope comes after the distortion, so the growl stays constant while the note fades.
    return distort(s, tone.drive) * env.next() * v;
  });
}

Samples subBass(float hz, float hold, float v) {
  Oscillator sine(Wave::Sine), tri(Wave::Triangle);
  Adsr shape{0.012f, 0.25f, 0.8f, 0.15f};
  AdsrRun env(shape, hold);
  return render(shape.length(hold), [&](size_t, float) {
    return (sine.next(hz) * 0.85f + tri.next(hz * 2) * 0.15f) * env.next() * v;
  });
}

Samples pad(float cutoff, float hz, float hold, float v) {
  Oscillator a(Wave::Saw, 0.0f), b(Wave::Saw, 0.37f), low(Wave::Triangle, 0.61f);
  Biquad filter(Biquad::Mode::LowPass, cutoff, 0.6f);
  Adsr shape{0.35f, 0.6f, 0.75f, 0.7f};
  AdsrRun env(shape, hold);
  return render(shape.length(hold), [&](size_t, float) {
    // The two saws sit 0.8% apart and beat slowly against each other, about 1.8 times a second at
    // 220 Hz. The triangle fills in an octave below.
    float s = a.next(hz * 1.004f) + b.next(hz * 0.996f) + low.next(hz * 0.5f) * 0.6f;
    return filter.process(s) * env.next() * v * 0.35f;
  });
}

Samples tremoloStrings(float rateHz, float hz, float hold, float v) {
  Oscillator a(Wave::Saw, 0.0f), b(Wave::Saw, 0.5f);
  Biquad filter(Biquad::Mode::LowPass, 2600, 0.7f);
  Adsr shape{0.08f, 0.3f, 0.85f, 0.3f};
  AdsrRun env(shape, hold);
  float trem = 1;
  return render(shape.length(hold), [&](size_t i, float t) {
    // Swings between 0.3 and 1. It scales the output directly, so it is refreshed more often than
    // the filter cutoffs are elsewhere.
    if (i % 8 == 0) trem = 0.65f + 0.35f * sinCycles(rateHz * t);
    float s = filter.process(a.next(hz * 1.003f) + b.next(hz * 0.997f));
    return s * trem * env.next() * v * 0.4f;
  });
}

Samples pluck(float duty, float hz, float, float v) {
  Oscillator sq(Wave::Square);
  sq.setDuty(duty);
  Biquad filter(Biquad::Mode::LowPass, 4000, 2.0f);
  Hit env(0.002f, 0.38f);
  return render(0.4f, [&](size_t i, float t) {
    // Harder notes open the filter further: 5000 Hz at full velocity, 2750 Hz at half, both
    // closing to 500 Hz.
    if (i % kControlEvery == 0) filter.set(500 + 4500 * v * fastExp(-t / 0.06f), 2.0f);
    return filter.process(sq.next(hz)) * env.next() * v * 0.6f;
  });
}

Samples softPluck(float hz, float, float v) {
  Oscillator tri(Wave::Triangle), sine(Wave::Sine);
  OnePole filter(OnePole::Mode::LowPass, 2800);
  Hit env(0.003f, 0.75f);
  Decay overtone(0.08f, 0.3f);
  return render(0.8f, [&](size_t, float) {
    // The octave overtone has a much shorter decay than the note itself, so only the attack is
    // bright.
    float s = tri.next(hz) * 0.7f + sine.next(hz * 2) * overtone.next();
    return filter.process(s) * env.next() * v;
  });
}

namespace {

// Vibrato that fades in after the note has settled, as a singer's would. Worked out every
// kControlEvery samples: a slow wobble needs no more.
class Vibrato {
 public:
  Vibrato(float rate, float depth) : rate_(rate), depth_(depth) {}
  // Has to be called for successive samples from 0, because between refreshes it returns the
  // stored factor.
  float at(size_t i, float t) {
    if (i % kControlEvery == 0) {
      // No vibrato before 0.18 s and full depth from 0.43 s, so short notes stay straight. A depth
      // of 0.011 is about 19 cents either way.
      float amount = std::clamp((t - 0.18f) / 0.25f, 0.0f, 1.0f) * depth_;
      factor_ = 1 + amount * sinCycles(rate_ * t);
    }
    return factor_;
  }

 private:
  float rate_, depth_, factor_ = 1;
};

}  // namespace

Samples lead(float hz, float hold, float v) {
  Oscillator a(Wave::Saw, 0.0f), b(Wave::Saw, 0.3f), sub(Wave::Triangle, 0.6f);
  Biquad filter(Biquad::Mode::LowPass, 3800, 0.9f);
  Adsr shape{0.012f, 0.25f, 0.72f, 0.15f};
  AdsrRun env(shape, hold);
  Vibrato vibrato(5.5f, 0.011f);
  return render(shape.length(hold), [&](size_t i, float t) {
    // All three oscillators take the same wobbling pitch, so their detuning ratios hold.
    float f = hz * vibrato.at(i, t);
    float s = a.next(f * 1.003f) + b.next(f * 0.997f) * 0.8f + sub.next(f * 0.5f) * 0.4f;
    return filter.process(s) * env.next() * v * 0.4f;
  });
}

Samples squareLead(float hz, float hold, float v) {
  Oscillator sq(Wave::Square), saw(Wave::Saw, 0.25f);
  Biquad filter(Biquad::Mode::LowPass, 2800, 1.1f);
  Adsr shape{0.006f, 0.2f, 0.65f, 0.12f};
  AdsrRun env(shape, hold);
  Vibrato vibrato(6.0f, 0.013f);
  return render(shape.length(hold), [&](size_t i, float t) {
    float f = hz * vibrato.at(i, t);
    float s = filter.process(sq.next(f) * 0.6f + saw.next(f * 1.004f) * 0.5f);
    return distort(s, 2.2f) * env.next() * v * 0.5f;
  });
}

Samples brass(float hz, float hold, float v) {
  Oscillator a(Wave::Saw, 0.0f), b(Wave::Saw, 0.4f), c(Wave::Saw, 0.8f);
  Biquad filter(Biquad::Mode::LowPass, 800, 1.0f);
  Adsr shape{0.015f, 0.2f, 0.6f, 0.12f};
  AdsrRun env(shape, hold);
  return render(shape.length(hold), [&](size_t i, float t) {
    if (i % kControlEvery == 0) {
      // Opens within 20 ms, then closes. For 330 Hz at full velocity the cutoff rises from 680 Hz
      // to about 4080 Hz before falling back.
      float swell = std::min(1.0f, t / 0.02f) * fastExp(-t / 0.18f);
      filter.set(350 + hz + 3800 * v * swell, 1.0f);
    }
    float s = a.next(hz) + b.next(hz * 1.005f) + c.next(hz * 0.995f);
    return filter.process(s) * env.next() * v * 0.3f;
  });
}

Samples electricPiano(float hz, float hold, float v) {
  Oscillator carrier(Wave::Sine), mod(Wave::Sine), tine(Wave::Sine), tineMod(Wave::Sine);
  float release = 0.35f;
  float length = std::min(hold, 3.0f) + release;
  // FM indexes are in radians; the oscillators take phase offsets in cycles.
  Decay index(0.45f, (0.5f + 1.0f * v) / kTwoPi), bark(0.05f, 0.15f), env(1.6f, v * 0.5f);
  return render(length, [&](size_t, float t) {
    // The modulator runs at the carrier's own pitch, which keeps the sidebands on harmonics. The
    // index starts at 0.5 + v radians, so harder notes are brighter: 1.5 radians, or 0.24 cycles,
    // at full velocity.
    float body = carrier.next(hz, mod.next(hz) * index.next());
    // Stepped on every sample, even once the tine is too faint to compute, so that the decay keeps
    // time.
    float tineLevel = bark.next();
    float tineSound = tineLevel > 1e-4f ? tine.next(hz * 4, tineMod.next(hz * 14) * 0.32f) : 0.0f;
    float level = env.next();
    // For holds up to 3 s this reaches zero just as the buffer ends, so the note closes without a
    // click.
    if (t > hold) level *= std::max(0.0f, 1 - (t - hold) / release);
    return (body + tineSound * tineLevel) * level;
  });
}

Samples bell(float hz, float, float v) {
  Oscillator carrier(Wave::Sine), mod(Wave::Sine), partial(Wave::Sine);
  // High bells get a gentler index: the sidebands of a bright one would run past 22 kHz and fold
  // back as grit.
  Decay index(0.35f, 4.0f * std::min(1.0f, 600.0f / hz) / kTwoPi), partialLevel(0.4f, 0.3f);
  Hit env(0.002f, 1.9f);
  const float length = 1.6f, fade = 0.3f;  // down 50 dB by then; the fade takes the rest
  Samples out = render(length, [&](size_t, float t) {
    // The 3.5 ratio puts partials between the harmonics, which gives the metallic ring. Above 600
    // Hz the index shrinks with pitch: a 1200 Hz bell starts at 2 radians instead of 4.
    float m = t < 1.2f ? mod.next(hz * 3.5f) * index.next() : 0.0f;  // the index has died away
    float s = carrier.next(hz, m);
    if (t < 1.0f) s += partial.next(hz * 2.0f) * partialLevel.next();
    return s * env.next() * v * 0.5f;
  });
  fadeOut(out, fade);
  return out;
}

}  // namespace sound
