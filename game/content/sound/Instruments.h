#pragma once
// The game's instruments: voices for the music's sequencer and building blocks for the effects.
// Each renders one note (frequency, seconds held, velocity) into its own buffer.
#include <vector>

#include "eng/kit/synth.h"

namespace sound {

using Samples = std::vector<float>;

// ---- drums (the frequency is ignored) ----
Samples kick(float hz, float hold, float velocity);
Samples softKick(float hz, float hold, float velocity);
Samples snare(float hz, float hold, float velocity);
Samples closedHat(float hz, float hold, float velocity);
Samples openHat(float hz, float hold, float velocity);
Samples shaker(float hz, float hold, float velocity);
Samples crash(float hz, float hold, float velocity);
Samples tom(float hz, float hold, float velocity);
// Low hit with a long tail, for downbeats that open a section.
Samples impact(float hz, float hold, float velocity);
// Noise swelling up over the held time, leading into the next section.
Samples riser(float hz, float hold, float velocity);

// ---- pitched ----
struct BassTone {
  float brightness = 1;  // filter opening on each note
  float drive = 1;       // 1 clean, higher growls
  float release = 0.05f;
};
Samples bass(const BassTone& tone, float hz, float hold, float velocity);
Samples subBass(float hz, float hold, float velocity);
// Detuned saws behind a soft filter: sustained chords.
Samples pad(float cutoff, float hz, float hold, float velocity);
// Pad with a fast volume tremolo, for tense strings.
Samples tremoloStrings(float rateHz, float hz, float hold, float velocity);
// Short square pluck, for arpeggios.
Samples pluck(float duty, float hz, float hold, float velocity);
Samples softPluck(float hz, float hold, float velocity);
// Saw lead with delayed vibrato.
Samples lead(float hz, float hold, float velocity);
Samples squareLead(float hz, float hold, float velocity);
// Brassy chord stab: bright attack closing quickly.
Samples brass(float hz, float hold, float velocity);
// FM electric piano and bell.
Samples electricPiano(float hz, float hold, float velocity);
Samples bell(float hz, float hold, float velocity);

// Binds an instrument's tone settings into a sequencer voice.
template <class Tone, class Fn>
eng::synth::Voice voiceOf(Tone tone, Fn fn) {
  return [tone, fn](float hz, float hold, float velocity) { return fn(tone, hz, hold, velocity); };
}

}  // namespace sound
