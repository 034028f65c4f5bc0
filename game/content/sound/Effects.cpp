// The one-shot effects. Each layers a few voices (a body, a transient, some air), shapes them with
// envelopes and filters, and puts them in a little space with echo or reverb.
#include <algorithm>
#include <cmath>

#include "eng/kit/synth.h"
#include "game/content/sound/Instruments.h"
#include "game/content/sound/Sounds.h"

namespace sound {

using namespace eng::synth;

namespace {

constexpr size_t kControlEvery = 32;

void room(Samples& s, float size, float wet) {
  Reverb reverb({size, 0.5f, wet, 1.0f});
  process(s, reverb);
}

eng::SoundData finish(Samples s, float peakLevel) {
  OnePole dcBlock(OnePole::Mode::HighPass, 20);  // noise rumbles leave an offset otherwise
  process(s, dcBlock);
  fadeOut(s, 0.02f);  // whatever still rings at the end closes without a click
  master(s, peakLevel);
  return toSound(std::move(s));
}

}  // namespace

eng::SoundData laser() {
  Oscillator zap(Wave::Square), fifth(Wave::Saw, 0.3f), sub(Wave::Sine);
  zap.setDuty(0.3f);
  Sweep pitch{1900, 210, 0.15f};
  Noise noise(101);
  OnePole air(OnePole::Mode::HighPass, 3500);
  Biquad tone(Biquad::Mode::LowPass, 6000, 1.6f);
  Samples s = render(0.34f, [&](size_t i, float t) {
    float f = pitch.at(t);
    if (i % kControlEvery == 0) tone.set(std::min(f * 4, 12000.0f), 1.6f);
    float body = tone.process(zap.next(f) * 0.6f + fifth.next(f * 1.5f) * 0.3f);
    body *= percussive(t, 0.001f, 0.2f);
    float low = sub.next(f * 0.25f) * percussive(t, 0.001f, 0.09f) * 0.5f;
    float spark = air.process(noise.white()) * percussive(t, 0.0002f, 0.012f) * 0.5f;
    return body + low + spark;
  });
  Echo echo(0.055f, 0.25f, 0.25f, 0.4f);
  process(s, echo);
  // Plays on every shot: kept lower than the other effects so a held trigger does not tire.
  return finish(std::move(s), 0.55f);
}

eng::SoundData damage() {
  Oscillator thud(Wave::Sine), ping(Wave::Square, 0.2f), ping2(Wave::Square, 0.7f);
  Sweep pitch{190, 52, 0.12f};
  PinkNoise crunch(103);
  Biquad dark(Biquad::Mode::LowPass, 1800, 0.8f);
  Biquad metal(Biquad::Mode::BandPass, 1500, 4.0f);
  Samples s = render(0.45f, [&](size_t, float t) {
    float body = distort(thud.next(pitch.at(t)) * percussive(t, 0.001f, 0.32f), 3.0f);
    float grit = dark.process(crunch.next()) * percussive(t, 0.001f, 0.14f) * 1.2f;
    float clang = metal.process(ping.next(620) + ping2.next(935)) * percussive(t, 0.0005f, 0.1f);
    return body * 0.8f + grit + clang * 0.5f;
  });
  room(s, 0.35f, 0.2f);
  return finish(std::move(s), 0.85f);
}

eng::SoundData star() {
  // Two bright bell notes a fifth apart, a high sparkle, and echoes trailing off.
  Samples s(samplesFor(1.3f), 0.0f);
  mixInto(s, bell(noteHz(83), 0, 0.8f), 0);                   // B5
  mixInto(s, bell(noteHz(88), 0, 1.0f), samplesFor(0.075f));  // E6
  Oscillator glint(Wave::Sine), glint2(Wave::Sine);
  Samples sparkle = render(0.4f, [&](size_t, float t) {
    float shimmer = glint.next(noteHz(100)) * 0.6f + glint2.next(noteHz(107)) * 0.4f;
    return shimmer * percussive(t - 0.075f, 0.002f, 0.3f) * 0.3f;
  });
  mixInto(s, sparkle, 0);
  Echo echo(0.11f, 0.35f, 0.3f, 0.3f);
  process(s, echo);
  room(s, 0.5f, 0.25f);
  return finish(std::move(s), 0.8f);
}

eng::SoundData powerUp() {
  // A quick arpeggio up two octaves of C major, each note bending up into place, over a rising
  // shimmer.
  const float notes[] = {72, 76, 79, 84, 88, 91};
  const float noteGap = 0.055f;
  Samples s(samplesFor(1.1f), 0.0f);
  for (size_t n = 0; n < std::size(notes); ++n) {
    Oscillator sq(Wave::Square), tri(Wave::Triangle);
    sq.setDuty(0.5f);
    float hz = noteHz(notes[n]);
    Samples note = render(0.22f, [&](size_t, float t) {
      float bend = 1 - 0.06f * fastExp(-t / 0.015f);
      float v = sq.next(hz * bend) * 0.35f + tri.next(hz * bend * 2) * 0.4f;
      return v * percussive(t, 0.002f, 0.2f);
    });
    mixInto(s, note, samplesFor(noteGap * float(n)), 0.6f + 0.08f * float(n));
  }
  Oscillator sweep(Wave::Sine), sweep2(Wave::Sine);
  Sweep rise{400, 1700, 0.35f};
  Samples under = render(0.45f, [&](size_t, float t) {
    float f = rise.at(t);
    return (sweep.next(f) + sweep2.next(f * 1.5f) * 0.5f) * percussive(t, 0.05f, 0.4f) * 0.18f;
  });
  mixInto(s, under, 0);
  Echo echo(0.09f, 0.3f, 0.3f, 0.3f);
  process(s, echo);
  room(s, 0.5f, 0.2f);
  return finish(std::move(s), 0.8f);
}

eng::SoundData explosionOne() {
  // Short and punchy: a deep boom, a burst of noise closing from bright to dark, a sharp crack.
  Oscillator boom(Wave::Sine);
  Sweep pitch{80, 30, 0.5f};
  Noise noise(107);
  Biquad body(Biquad::Mode::LowPass, 5000, 0.9f);
  Sweep close{6000, 220, 0.8f};
  OnePole crackTone(OnePole::Mode::HighPass, 2000);
  Samples s = render(1.5f, [&](size_t i, float t) {
    if (i % kControlEvery == 0) body.set(close.at(t), 0.9f);
    float low = distort(boom.next(pitch.at(t)) * percussive(t, 0.002f, 1.0f), 2.5f);
    float burst = body.process(noise.white()) * percussive(t, 0.001f, 1.1f);
    float crack = crackTone.process(noise.white()) * percussive(t, 0.0002f, 0.05f);
    return low * 0.9f + burst * 0.9f + crack * 0.6f;
  });
  room(s, 0.55f, 0.25f);
  return finish(std::move(s), 0.89f);
}

eng::SoundData explosionTwo() {
  // Rolling: two booms an instant apart, a long dark rumble and debris crackling as it settles.
  PinkNoise rumble(109);
  Noise crackle(113);
  Oscillator growl(Wave::Saw), growl2(Wave::Saw, 0.5f), boom(Wave::Sine);
  Biquad dark(Biquad::Mode::LowPass, 1200, 0.8f);
  Biquad low(Biquad::Mode::LowPass, 160, 0.9f);
  Biquad debris(Biquad::Mode::BandPass, 3200, 3.0f);
  Sweep close{1400, 180, 1.6f};
  Sweep pitch{70, 28, 0.9f};
  Samples s = render(2.1f, [&](size_t i, float t) {
    if (i % kControlEvery == 0) dark.set(close.at(t), 0.8f);
    float swell = percussive(t, 0.002f, 0.5f) * 0.7f + percussive(t - 0.13f, 0.004f, 1.7f);
    float body = dark.process(rumble.next()) * swell * 1.6f;
    float roar = low.process(growl.next(41) + growl2.next(43.3f)) * percussive(t, 0.05f, 1.9f);
    float thump = boom.next(pitch.at(t)) * percussive(t - 0.13f, 0.002f, 1.2f);
    // Sparse clicks, thinning out over time.
    float settle = fastExp(-t / 0.35f);
    float click = crackle.uniform() < 0.03f * settle ? crackle.white() * (1 + 3 * settle) : 0.0f;
    float bits = debris.process(click) * std::min(1.0f, t / 0.1f);
    return distort(body + roar * 0.6f + thump * 0.8f, 1.8f) + bits * 0.5f;
  });
  room(s, 0.65f, 0.3f);
  return finish(std::move(s), 0.89f);
}

eng::SoundData click() {
  Oscillator tick(Wave::Sine), knock(Wave::Sine);
  Noise noise(127);
  OnePole edge(OnePole::Mode::HighPass, 4000);
  Samples s = render(0.07f, [&](size_t, float t) {
    float a = tick.next(2300) * percussive(t, 0.0004f, 0.018f);
    float b = knock.next(1150) * percussive(t, 0.0006f, 0.035f) * 0.5f;
    float c = edge.process(noise.white()) * percussive(t, 0.0001f, 0.004f) * 0.4f;
    return a + b + c;
  });
  return finish(std::move(s), 0.6f);
}

eng::SoundData bossFlying() {
  // A jet passing close: air through a band that sweeps up as it nears and down as it leaves,
  // a turbine whine bending with it, and a low engine rumble.
  const float length = 2.2f, closest = 1.1f;
  PinkNoise air(131);
  Noise hiss(137);
  Oscillator whine(Wave::Saw), whine2(Wave::Saw, 0.4f), rumble(Wave::Saw), rumble2(Wave::Saw, 0.3f);
  Oscillator whistle(Wave::Sine), whistle2(Wave::Sine, 0.5f);
  Biquad band(Biquad::Mode::BandPass, 400, 1.4f);
  OnePole hissTone(OnePole::Mode::HighPass, 4500);
  Biquad whineTone(Biquad::Mode::LowPass, 1500, 1.0f);
  Biquad rumbleTone(Biquad::Mode::LowPass, 220, 0.8f);
  Samples s = render(length, [&](size_t i, float t) {
    // 0 far away, 1 overhead.
    float near = fastExp(-((t - closest) * (t - closest)) / (2 * 0.33f * 0.33f));
    float approach = t < closest ? 1.0f : 0.0f;
    float doppler = approach > 0 ? 1.0f + 0.18f * (1 - near) : 1.0f - 0.22f * (1 - near);
    if (i % kControlEvery == 0) band.set(350 + 2400 * near * (0.6f + 0.4f * approach), 1.4f);
    float swoosh = band.process(air.next()) * (0.15f + near) * 2.2f;
    float sizzle = hissTone.process(hiss.white()) * near * near * 0.25f;
    float f = 260 * doppler;
    float turbine = whineTone.process(whine.next(f) + whine2.next(f * 1.01f)) * near * 0.3f;
    turbine +=
        (whistle.next(2300 * doppler) + whistle2.next(3450 * doppler) * 0.5f) * near * near * 0.06f;
    float engine = rumbleTone.process(rumble.next(55 * doppler) + rumble2.next(55.6f * doppler));
    engine = distort(engine * (0.2f + near), 2.0f) * 0.5f;
    float fade = std::min({1.0f, t / 0.3f, (length - t) / 0.4f});
    return (swoosh + sizzle + turbine + engine) * fade;
  });
  room(s, 0.6f, 0.2f);
  return finish(std::move(s), 0.85f);
}

eng::SoundData loadingJingle() {
  // G C E G climbing on electric piano, landing on a C major chord with a bell on top.
  Samples s(samplesFor(2.0f), 0.0f);
  const float run[] = {67, 72, 76, 79};
  for (size_t n = 0; n < std::size(run); ++n)
    mixInto(s, electricPiano(noteHz(run[n]), 0.12f, 0.7f), samplesFor(0.1f * float(n)));
  const size_t land = samplesFor(0.42f);
  for (float p : {60.0f, 64.0f, 67.0f, 72.0f})
    mixInto(s, electricPiano(noteHz(p), 0.9f, 0.8f), land, 0.7f);
  mixInto(s, bell(noteHz(84), 0, 0.8f), land, 0.6f);
  mixInto(s, pad(1200, noteHz(48), 1.0f, 0.8f), land, 0.8f);
  s.resize(samplesFor(2.0f));
  Echo echo(0.15f, 0.3f, 0.25f, 0.3f);
  process(s, echo);
  room(s, 0.7f, 0.3f);
  return finish(std::move(s), 0.8f);
}

}  // namespace sound
