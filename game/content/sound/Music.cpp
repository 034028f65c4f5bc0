// The three music loops, written for the step sequencer: a chord chart per song, then each part
// built from it bar by bar.
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "eng/kit/synth.h"
#include "game/content/sound/Instruments.h"
#include "game/content/sound/Sounds.h"

namespace sound {

using namespace eng::synth;

namespace {

// Reads a single note name by parsing it as a one-note pattern, so chord charts and melodies share
// one spelling of pitches. A name that yields no note makes at(0) throw std::out_of_range instead
// of giving a wrong pitch.
float pitchOf(std::string_view name) {
  return parsePattern(name).notes.at(0).pitch;
}

struct Chord {
  // Pitches count in semitones, so adding 12 moves a note up one octave; bassLine and arpeggio
  // both rely on this.
  float root;                // bass note
  std::vector<float> tones;  // voicing for pads and arpeggios, low to high
};

// Keeps the tones in the order given. List them from low to high and give at least one: arpeggio
// divides by their number and assumes the next octave starts after the last.
Chord chord(std::string_view root, std::initializer_list<std::string_view> tones) {
  Chord c{pitchOf(root), {}};
  for (auto t : tones) c.tones.push_back(pitchOf(t));
  return c;
}

// Starts every chord tone on step 0 and holds it for the whole pattern, so `steps` is both the
// note length and the pattern length. `transpose` is in semitones.
Pattern held(const Chord& c, int steps, float velocity, float transpose = 0) {
  Pattern p{steps, {}};
  for (float t : c.tones) p.notes.push_back({0, t + transpose, steps, velocity});
  return p;
}

// Hits of a bass line as (step, semitones above the root, velocity).
struct BassHit {
  int step;
  int interval;
  float velocity;
};
// `length` is how many steps each hit sounds, not the length of the pattern, which is fixed at one
// bar of 16 steps.
Pattern bassLine(const Chord& c, std::initializer_list<BassHit> hits, int length = 1) {
  Pattern p{16, {}};
  for (auto h : hits) p.notes.push_back({h.step, c.root + float(h.interval), length, h.velocity});
  return p;
}

// Chord tones picked by index (wrapping up an octave past the top) every `every` steps.
Pattern arpeggio(const Chord& c, std::initializer_list<int> order, int every, float transpose,
                 float velocity) {
  Pattern p{16, {}};
  int step = 0;
  // Must not be zero, because the loop below takes both a remainder and a quotient by it.
  size_t n = c.tones.size();
  for (int i : order) {
    // The remainder picks the tone and the quotient counts octaves. With the three tones A3, C4,
    // E4, index 4 gives tone 1 one octave up, C5, and a transpose of 12 makes it C6. Indices must
    // not be negative, since the cast to size_t would turn them into huge values.
    float pitch = c.tones[size_t(i) % n] + 12.0f * float(size_t(i) / n) + transpose;
    // Notes on a beat, every fourth step, keep full velocity and the rest drop to three quarters:
    // 0.9 becomes 0.675.
    p.notes.push_back({step, pitch, 1, (step % 4 == 0) ? velocity : velocity * 0.75f});
    // The number of indices times `every` should come to 16 to fill the bar, as 16 x 1 or 8 x 2
    // do.
    step += every;
  }
  return p;
}

// Fills in the voice and the mix levels only. Patterns, order, echoSend and velocityAsGain keep
// Track's defaults until the song sets them.
Track track(Voice voice, float gain, float reverb = 0, float duck = 0) {
  Track t;
  t.voice = std::move(voice);
  t.gain = gain;
  t.reverbSend = reverb;
  t.duck = duck;
  return t;
}

// Adds one pattern per bar built by `make` from that bar's chord.
template <class Make>
void perBar(Track& t, const std::vector<Chord>& chart, Make make) {
  // Each bar gets a pattern of its own, even where a chord repeats. The index is taken before the
  // pattern is added, so on a fresh track order[bar] equals bar; bossSong depends on that to mute
  // single bars.
  for (const Chord& c : chart) {
    t.order.push_back(int(t.patterns.size()));
    t.patterns.push_back(make(c));
  }
}

Voice drum(Samples (*fn)(float, float, float)) {
  return fn;
}

}  // namespace

// A minor, 150 bpm, 16 bars (25.6 s): an intro half with the arpeggio driving, a counter-line,
// then the main tune over a lifted progression that turns on E major back into the top.
Song battleSong() {
  Song song;
  // A bar has 16 steps, four to a beat, so a step lasts 60 / 150 / 4 = 0.1 s and a bar 1.6 s.
  song.bpm = 150;
  song.bars = 16;
  song.reverb = {0.72f, 0.45f, 1.0f, 0.0f};
  song.echo = {3, 0.35f, 0.3f};
  // Index 0 is the kick in song.tracks, so the kick has to stay first in the list at the end of
  // this function.
  song.duckSource = 0;

  // The bass roots range from E1 to C2, while the lowest tone of each voicing stays between F3 and
  // A3. Pads and arpeggio therefore move by small steps from bar to bar.
  const Chord Am = chord("A1", {"A3", "C4", "E4"}), F = chord("F1", {"F3", "A3", "C4"}),
              C = chord("C2", {"G3", "C4", "E4"}), G = chord("G1", {"G3", "B3", "D4"}),
              Em = chord("E1", {"G3", "B3", "E4"}), E = chord("E1", {"G#3", "B3", "E4"});
  // One chord per bar, so the length must match song.bars. Bass, pads and arpeggio are generated
  // from this chart, but the melody is written out by hand and has to be adapted when a chord
  // changes.
  const std::vector<Chord> chart = {Am, F, C, G, Am, F, C, G, F, G, Em, Am, F, G, E, E};

  // The qualified name is needed because the local variable `kick` is already in scope inside its
  // own initializer and hides the function. Snare and bass below do the same.
  Track kick = track(drum(&sound::kick), 0.6f);
  kick.patterns = {parsePattern("X . . . X . . . X . . . X . . ."),
                   parsePattern("X . . . X . . . X . . x X . x .")};
  // One entry per bar, each an index into patterns. The variation with extra hits closes every
  // group of four bars.
  kick.order = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

  Track snare = track(drum(&sound::snare), 0.9f, 0.15f);
  snare.patterns = {parsePattern(". . . . X . . . . . . . X . . o"),
                    parsePattern(". . . . X . . . . . . . X . o o"),
                    parsePattern(". . . . X . . . o o x x X X X X")};
  // The long roll, pattern 2, is kept for the last bar, where it leads back into the loop's start.
  snare.order = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2};

  Track hats = track(drum(&closedHat), 0.8f, 0, 0.2f);
  hats.patterns = {parsePattern("o . X . o . X o o . X . o . X o")};

  Track open = track(drum(&openHat), 0.7f, 0.1f);
  open.patterns = {parsePattern(". . . . . . . . . . . . . . X ."), Pattern{16, {}}};
  // Pattern 1 is empty, so the open hat sounds in every second bar and also stays out of the last
  // one, leaving that bar to the snare roll and the riser.
  open.order = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1};

  Track cymbal = track(drum(&crash), 0.6f, 0.2f);
  cymbal.patterns = {parsePattern("X . . . . . . . . . . . . . . .")};
  // An entry of -1 leaves the bar without a pattern. The crash marks the first bar of each
  // eight-bar half.
  cymbal.order = {0, -1, -1, -1, -1, -1, -1, -1, 0, -1, -1, -1, -1, -1, -1, -1};

  Track rise = track(drum(&riser), 0.35f, 0.3f);
  rise.patterns = {parsePattern(". . . . . . . . X - - - - - - -"),
                   parsePattern("X - - - - - - - - - - - - - - -")};
  // The swell before the second half starts at mid-bar and is held 8 steps, 0.8 s; the one before
  // the loop point takes the full last bar, 1.6 s.
  rise.order = {-1, -1, -1, -1, -1, -1, -1, 0, -1, -1, -1, -1, -1, -1, -1, 1};

  Track bass = track(voiceOf(BassTone{1.0f, 1.6f, 0.04f}, &sound::bass), 0.5f, 0, 0.35f);
  bass.velocityAsGain = true;
  // The second step of every beat is left silent. Octave jumps come on the last step of the first
  // three beats, then one step earlier in the fourth, at step 14.
  perBar(bass, chart, [](const Chord& c) {
    return bassLine(c, {{0, 0, 1},
                        {2, 0, 0.8f},
                        {3, 12, 0.6f},
                        {4, 0, 0.9f},
                        {6, 0, 0.8f},
                        {7, 12, 0.6f},
                        {8, 0, 1},
                        {10, 0, 0.8f},
                        {11, 12, 0.6f},
                        {12, 0, 0.9f},
                        {14, 12, 0.7f},
                        {15, 0, 0.6f}});
  });

  // A voice takes only frequency, hold and velocity, so the lambda fixes pad's leading cutoff
  // argument at 1500.
  Track pads = track([](float hz, float hold, float v) { return pad(1500, hz, hold, v); }, 0.32f,
                     0.35f, 0.55f);
  perBar(pads, chart, [](const Chord& c) { return held(c, 16, 0.8f); });

  Track arp = track([](float hz, float hold, float v) { return pluck(0.25f, hz, hold, v); }, 0.25f,
                    0.2f, 0.3f);
  arp.echoSend = 0.35f;
  arp.velocityAsGain = true;
  // Sixteen indices at one step each fill the bar. Over three-tone chords, indices 3 to 5 are the
  // chord again an octave higher, so the second half peaks higher than the first.
  perBar(arp, chart, [](const Chord& c) {
    return arpeggio(c, {0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 5, 4, 3, 2}, 1, 12, 0.9f);
  });

  Track melody = track(&lead, 0.5f, 0.3f, 0.1f);
  melody.echoSend = 0.25f;
  melody.patterns = {
      parsePattern("E4 - A4 - C5 - B4 - A4 - - - E4 - - -"),
      parsePattern("F4 - A4 - C5 - E5 - D5 - C5 - A4 - - -"),
      parsePattern("G4 - C5 - E5 - G5 - F5 - E5 - D5 - C5 -"),
      parsePattern("B4 - - - D5 - - - G4 - - - . . . ."),
      parsePattern("A4 - . C5 - . F5 - E5 - . C5 D5 - C5 -"),
      parsePattern("B4 - - - D5 - G5 - F5 - E5 - D5 - B4 -"),
      parsePattern("G4 - . B4 - . E5 - D5 - B4 - G4 - B4 -"),
      parsePattern("C5 - - - B4 - A4 - - - - - . . . ."),
      parsePattern("A4 - . C5 - . F5 - A5 - G5 - F5 - E5 -"),
      parsePattern("D5 - - - G5 - F5 - E5 - D5 - B4 - D5 -"),
      parsePattern("E5 - - - G#5 - - - B5 - - - G#5 - E5 -"),
      parsePattern("D5 - - - C5 - - - B4 - - - G#4 - - -"),
  };
  // The tune waits four bars, so pattern i plays over chart[i + 4]. Pattern 10, with its G#5,
  // falls on bar 14, which is an E major chord; shifting this order would put such notes over the
  // wrong harmony.
  melody.order = {-1, -1, -1, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

  song.tracks = {kick, snare, hats, open, cymbal, rise, bass, pads, arp, melody};
  return song;
}

eng::SoundData battleMusic() {
  return toSound(renderLoop(battleSong()));
}

// E minor, 160 bpm, 16 bars (24 s): galloping distorted bass, tremolo strings on the flat second,
// brass stabs, and a theme that climbs to the dominant and hangs there into the loop.
Song bossSong() {
  Song song;
  // A step lasts 60 / 160 / 4 = 0.09375 s and a bar 1.5 s. The strings' tremolo rate below repeats
  // this tempo as a literal, so change both together.
  song.bpm = 160;
  song.bars = 16;
  song.reverb = {0.8f, 0.5f, 1.0f, 0.0f};
  song.echo = {3, 0.35f, 0.3f};
  song.duckSource = 0;

  const Chord Em = chord("E1", {"E3", "G3", "B3"}), F = chord("F1", {"F3", "A3", "C4"}),
              G = chord("G1", {"D3", "G3", "B3"}), B = chord("B1", {"D#3", "F#3", "B3"}),
              C = chord("C2", {"E3", "G3", "C4"}), D = chord("D2", {"D3", "F#3", "A3"});
  const std::vector<Chord> chart = {Em, F, Em, F, Em, F, G, B, C, D, B, Em, C, F, B, B};

  Track kick = track(drum(&sound::kick), 0.5f);
  // The hits fall on steps 0, 3, 6, 8, 11 and 14, a 3+3+2 grouping in each half of the bar. The
  // bass accents and the brass stabs follow the same steps.
  kick.patterns = {parsePattern("X . . X . . X . X . . X . . X ."),
                   parsePattern("X . . X . . X . X . X . X X X X")};
  kick.order = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};

  Track snare = track(drum(&sound::snare), 0.9f, 0.2f);
  snare.patterns = {parsePattern(". . . . X . . . . . . . X . . ."),
                    parsePattern(". . . . X . . . . . . . X . . o")};
  snare.order = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

  Track hats = track(drum(&closedHat), 0.7f, 0, 0.2f);
  hats.patterns = {parsePattern("X o x o X o x o X o x o X o x o")};

  Track toms = track(&tom, 0.45f, 0.25f);
  toms.patterns = {parsePattern(". . . . . . . . G2 . E2 . C2 . A1 .")};
  // The tom run fills the second half of bars 7 and 15, the same two bars in which the kick plays
  // its denser pattern.
  toms.order = {-1, -1, -1, -1, -1, -1, -1, 0, -1, -1, -1, -1, -1, -1, -1, 0};

  Track hit = track(drum(&impact), 0.5f, 0.3f);
  hit.patterns = {parsePattern("X . . . . . . . . . . . . . . .")};
  hit.order = {0, -1, -1, -1, -1, -1, -1, -1, 0, -1, -1, -1, -1, -1, -1, -1};

  Track cymbal = track(drum(&crash), 0.6f, 0.2f);
  cymbal.patterns = hit.patterns;
  // The impact sounds in bars 0 and 8 and the crash in bars 4, 8 and 12, so they meet only at the
  // start of the second half.
  cymbal.order = {-1, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1};

  Track bass = track(voiceOf(BassTone{0.8f, 2.6f, 0.03f}, &sound::bass), 0.45f, 0, 0.3f);
  bass.velocityAsGain = true;
  // Every step is played. The octave jumps on steps 3, 6, 11 and 14 and the full-velocity roots on
  // 0 and 8 land exactly on the main kick pattern.
  perBar(bass, chart, [](const Chord& c) {
    return bassLine(c, {{0, 0, 1},
                        {1, 0, 0.6f},
                        {2, 0, 0.7f},
                        {3, 12, 0.9f},
                        {4, 0, 0.6f},
                        {5, 0, 0.7f},
                        {6, 12, 0.9f},
                        {7, 0, 0.6f},
                        {8, 0, 1},
                        {9, 0, 0.6f},
                        {10, 0, 0.7f},
                        {11, 12, 0.9f},
                        {12, 0, 0.6f},
                        {13, 0, 0.7f},
                        {14, 12, 0.9f},
                        {15, 0, 0.6f}});
  });

  // 160 / 60 * 4 is about 10.67 Hz, one tremolo cycle per step, which keeps the shaking in time
  // with the bass.
  Track strings = track(
      [](float hz, float hold, float v) { return tremoloStrings(160.0f / 60 * 4, hz, hold, v); },
      0.35f, 0.4f, 0.45f);
  perBar(strings, chart, [](const Chord& c) { return held(c, 16, 0.8f, 12); });

  Track stabs = track(&brass, 0.45f, 0.3f, 0.2f);
  perBar(stabs, chart, [](const Chord& c) {
    Pattern p{16, {}};
    // Each pair is a start step and a length in steps; the whole chord is struck an octave up on
    // 0, 3 and 6, with the first stab the loudest.
    for (auto [step, len] : {std::pair{0, 2}, std::pair{3, 2}, std::pair{6, 1}})
      for (float t : c.tones) p.notes.push_back({step, t + 12, len, step == 0 ? 1.0f : 0.75f});
    return p;
  });
  // Has to come after perBar, which fills the order this overwrites. The brass is left in bars 4
  // to 7 and 12 to 15.
  for (int bar : {0, 1, 2, 3, 8, 9, 10, 11}) stabs.order[size_t(bar)] = -1;

  Track ostinato = track([](float hz, float hold, float v) { return pluck(0.5f, hz, hold, v); },
                         0.16f, 0.25f, 0.3f);
  ostinato.echoSend = 0.3f;
  ostinato.velocityAsGain = true;
  // Falls in groups of four from the octave: over E minor the first group is E5, B4, G4, E4. The
  // second half starts one chord tone higher.
  perBar(ostinato, chart, [](const Chord& c) {
    return arpeggio(c, {3, 2, 1, 0, 3, 2, 1, 0, 4, 3, 2, 1, 4, 3, 2, 1}, 1, 12, 0.8f);
  });

  Track theme = track(&squareLead, 0.34f, 0.3f, 0.1f);
  theme.echoSend = 0.2f;
  theme.patterns = {
      parsePattern("E5 - - - D5 - E5 - - - G5 - F#5 - E5 -"),
      parsePattern("F#5 - - - A5 - - - G5 - F#5 - D5 - - -"),
      parsePattern("D#5 - - - F#5 - - - B5 - - - A5 - F#5 -"),
      parsePattern("G5 - - - F#5 - - - E5 - - - - - - -"),
      parsePattern("E5 - G5 - C6 - B5 - G5 - E5 - G5 - B5 -"),
      parsePattern("A5 - - - G5 - F5 - E5 - - - F5 - - -"),
      parsePattern("D#5 - - - - - - - F#5 - - - A5 - - -"),
      parsePattern("B5 - - - - - - - . . . . . . . ."),
  };
  // The theme takes the second half only, so pattern i belongs to chart[i + 8]. Pattern 2, built
  // on D#5, F#5 and B5, spells the B major chord of bar 10.
  theme.order = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 2, 3, 4, 5, 6, 7};

  song.tracks = {kick, snare, hats, toms, hit, cymbal, bass, strings, stabs, ostinato, theme};
  return song;
}

eng::SoundData bossMusic() {
  return toSound(renderLoop(bossSong()));
}

// C major, 96 bpm, 8 bars (20 s): electric piano chords, a soft pad, an echoing pluck and a bell
// tune over a brushed groove.
Song menuSong() {
  Song song;
  // A step lasts 60 / 96 / 4 = 0.15625 s and a bar 2.5 s.
  song.bpm = 96;
  song.bars = 8;
  song.reverb = {0.85f, 0.5f, 1.0f, 0.0f};
  song.echo = {3, 0.4f, 0.35f};
  song.duckSource = 0;
  song.masterPeak = 0.75f;

  // These chords have four tones instead of three, so in arpeggio it is index 4, not 3, that wraps
  // to the lowest tone an octave up.
  const std::vector<Chord> chart = {
      chord("F2", {"F3", "A3", "C4", "E4"}), chord("G2", {"G3", "B3", "D4", "A4"}),
      chord("E2", {"G3", "B3", "D4", "E4"}), chord("A2", {"G3", "A3", "C4", "E4"}),
      chord("D2", {"F3", "A3", "C4", "D4"}), chord("G2", {"F3", "G3", "B3", "D4"}),
      chord("C2", {"E3", "G3", "B3", "D4"}), chord("C2", {"E3", "G3", "C4", "D4"})};

  Track kick = track(drum(&softKick), 0.55f);
  kick.patterns = {parsePattern("X . . . . . . . X . x . . . . .")};

  Track rim = track(drum(&snare), 0.4f, 0.4f);
  rim.patterns = {parsePattern(". . . . o . . . . . . . o . . .")};

  Track shake = track(drum(&shaker), 0.22f, 0.1f);
  shake.patterns = {parsePattern("o . x . o . x o o . x . o . x .")};

  Track bass = track(&subBass, 0.4f, 0, 0.2f);
  perBar(bass, chart, [](const Chord& c) {
    // The interval 7 is the fifth above the root, C3 over F2. That last hit starts on step 14 and
    // lasts 3, so it reaches one step into the next bar.
    return bassLine(c, {{0, 0, 1}, {10, 0, 0.8f}, {14, 7, 0.6f}}, 3);
  });

  Track keys = track(&electricPiano, 0.33f, 0.35f, 0.25f);
  perBar(keys, chart, [](const Chord& c) {
    Pattern p{16, {}};
    // The pairs hold a start step and a velocity here, while the length is 3 steps for all three
    // chords.
    for (auto [step, v] : {std::pair{0, 0.8f}, std::pair{6, 0.55f}, std::pair{10, 0.65f}})
      for (float t : c.tones) p.notes.push_back({step, t, 3, v});
    return p;
  });
  keys.velocityAsGain = true;

  Track pads =
      track([](float hz, float hold, float v) { return pad(900, hz, hold, v); }, 0.25f, 0.5f, 0.3f);
  perBar(pads, chart, [](const Chord& c) { return held(c, 16, 0.7f); });

  Track arp = track(&softPluck, 0.25f, 0.35f, 0.2f);
  arp.echoSend = 0.4f;
  arp.velocityAsGain = true;
  perBar(arp, chart, [](const Chord& c) {
    // Eight indices at two steps each fill the bar, and every other note falls on a beat and gets
    // the accent. Over the first chord, index 4 gives F3 raised by two octaves, F5.
    return arpeggio(c, {0, 1, 2, 3, 4, 3, 2, 1}, 2, 12, 0.8f);
  });

  Track tune = track(&bell, 0.35f, 0.45f);
  tune.echoSend = 0.25f;
  tune.patterns = {
      parsePattern("E5 . . . . . . . C5 . . . . . . ."),
      parsePattern("D5 . . . . . B4 . . . . . . . . ."),
      parsePattern("G5 . . . . . . . E5 . . . . . . ."),
      parsePattern("C5 . . . . . . . . . . . . . . ."),
      parsePattern("A5 . . . . . G5 . F5 . . . . . . ."),
      parsePattern("D5 . . . . . . . G5 . . . . . . ."),
      parsePattern("E5 . . . . . D5 . C5 . . . . . . ."),
      parsePattern("G4 . . . . . . . . . . . . . . ."),
  };
  // The tune plays from the first bar, one pattern per chord of the chart at the same index.
  tune.order = {0, 1, 2, 3, 4, 5, 6, 7};

  song.tracks = {kick, rim, shake, bass, keys, pads, arp, tune};
  return song;
}

eng::SoundData menuMusic() {
  return toSound(renderLoop(menuSong()));
}

}  // namespace sound
