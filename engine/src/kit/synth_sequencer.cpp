// The step sequencer: patterns of notes per track, rendered into one loop that repeats seamlessly.
#include <cctype>
#include <cmath>
#include <exception>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "eng/coro.h"
#include "eng/kit/synth.h"
#include "eng/log.h"

namespace eng::synth {

namespace {

// "C4" -> 60, "F#3" -> 54, "Bb2" -> 46; false when the token is not a note name.
bool parseNoteName(std::string_view t, float& pitch) {
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  // The length test also makes t[1] readable below.
  if (t.size() < 2 || t[0] < 'A' || t[0] > 'G') return false;
  int semi = kSemitone[t[0] - 'A'];
  size_t i = 1;
  if (t[i] == '#')
    semi += 1, ++i;
  else if (t[i] == 'b')
    semi -= 1, ++i;
  // Exactly one digit must be left, so octaves are 0 to 9; "C10" and "C#" are both refused, the
  // latter before t[i] is read.
  if (i + 1 != t.size() || !std::isdigit(static_cast<unsigned char>(t[i]))) return false;
  int octave = t[i] - '0';
  // The accidental is added after the octave, so it may cross into the next one: Cb4 is 5 * 12 - 1
  // = 59.
  pitch = float((octave + 1) * 12 + semi);
  return true;
}

}  // namespace

// Each token between spaces is one step: a rest, a hold, a hit or a chord joined by '+'. "C4 - .
// x" gives four steps, with C4 at step 0 lasting two and a hit of velocity 0.7 at step 3.
Pattern parsePattern(std::string_view text) {
  Pattern p;
  p.steps = 0;
  // Indexes rather than pointers, because p.notes may move as it grows.
  std::vector<size_t> sounding;  // notes that a '-' would lengthen
  size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    std::string_view token = text.substr(i, end - i);
    i = end;
    // Counted before the token is understood, so an unreadable one still takes up its step and
    // later notes stay in time.
    int step = p.steps++;

    // sounding is left as it is, so several '-' in a row keep lengthening the same notes. After a
    // rest it is empty and '-' is one more silent step.
    if (token == "-") {
      for (size_t n : sounding) p.notes[n].length++;
      continue;
    }
    sounding.clear();
    if (token == ".") continue;
    if (token == "X" || token == "x" || token == "o") {
      float v = token == "X" ? 1.0f : token == "x" ? 0.7f : 0.4f;
      sounding.push_back(p.notes.size());
      p.notes.push_back({step, 60, 1, v});
      continue;
    }
    std::vector<Note> chord;
    bool ok = true;
    size_t start = 0;
    // With <= a trailing '+' yields one more, empty name, so "C4+" is refused instead of passing
    // as C4.
    while (ok && start <= token.size()) {
      size_t plus = token.find('+', start);
      if (plus == std::string_view::npos) plus = token.size();
      float pitch = 0;
      ok = parseNoteName(token.substr(start, plus - start), pitch);
      if (ok) chord.push_back({step, pitch, 1, 1});
      start = plus + 1;
    }
    if (!ok) {
      logError("Pattern step " + std::to_string(step) + " is not a note: '" + std::string(token) +
               "'");
      continue;
    }
    // Notes are copied only once the whole token has parsed, so a bad name never leaves half a
    // chord behind.
    for (const Note& n : chord) {
      sounding.push_back(p.notes.size());
      p.notes.push_back(n);
    }
  }
  return p;
}

// Length of the loop in samples, or 0 without a usable tempo. 16 steps at 120 bpm and 4 steps per
// beat last 16 * 60 / 480 = 2 seconds.
size_t loopSamples(const Song& s) {
  if (s.bpm <= 0 || s.stepsPerBeat <= 0) return 0;
  double seconds = double(songSteps(s)) * 60.0 / (double(s.bpm) * s.stepsPerBeat);
  return size_t(std::llround(seconds * kAudioSampleRate));
}

// Steps outside the loop wrap round it: in a 16-step song, step -1 is step 15.
size_t stepSample(const Song& s, long step) {
  long total = songSteps(s);
  if (total <= 0) return 0;
  step %= total;
  if (step < 0) step += total;
  // Integer arithmetic: each step lands on the same sample however long the song.
  return size_t((unsigned long long)step * loopSamples(s) / (unsigned long long)total);
}

namespace {

// step counts from the start of the loop, not of the pattern. note points into the song's
// patterns, so the song must stay unchanged while these are in use.
struct PlacedNote {
  long step;
  const Note* note;
};

// Lays the track's patterns out along the loop in order.
std::vector<PlacedNote> placeNotes(const Song& song, const Track& track, int index) {
  std::vector<PlacedNote> out;
  long total = songSteps(song);
  long dropped = 0;
  auto place = [&](const Pattern& p, long at) {
    for (const Note& n : p.notes) {
      long step = at + n.step;
      // Dropped notes are only counted here, which gives one log line per track instead of one per
      // note.
      if (n.step < 0 || step >= total) {
        ++dropped;
        continue;
      }
      out.push_back({step, &n});
    }
  };
  // Without an order, pattern 0 repeats until the loop is full; one with no steps is skipped since
  // it would never advance. Six steps in a loop of 16 start at 0, 6 and 12, and the last copy
  // loses what lies past step 15.
  if (track.order.empty()) {
    if (!track.patterns.empty() && track.patterns[0].steps > 0)
      for (long at = 0; at < total; at += track.patterns[0].steps) place(track.patterns[0], at);
  } else {
    long at = 0;
    for (int i : track.order) {
      if (i < 0 || size_t(i) >= track.patterns.size()) {
        // A negative index is a silent bar and is not logged; an index past the last pattern is
        // silent too, but reported.
        if (i >= 0)
          logError("Track " + std::to_string(index) + " has no pattern " + std::to_string(i) +
                   "; the bar stays silent");
        at += song.stepsPerBar;
        continue;
      }
      place(track.patterns[size_t(i)], at);
      at += track.patterns[size_t(i)].steps;
    }
  }
  if (dropped > 0)
    logError("Track " + std::to_string(index) + ": " + std::to_string(dropped) +
             " notes fall outside the loop and were dropped");
  return out;
}

// 1 at each hit of the source track, easing back to 0 over duckSeconds; wraps around the loop.
std::vector<float> duckCurve(const Song& song, const std::vector<PlacedNote>& hits, size_t n) {
  std::vector<float> curve(n, 0.0f);
  size_t len = samplesFor(song.duckSeconds);
  // A rise over 3 ms instead of a jump, which would click.
  size_t attack = std::min<size_t>(len, samplesFor(0.003f));
  std::vector<float> shape(len);
  for (size_t k = 0; k < len; ++k) {
    // The fall is squared: halfway down u is 0.5 and the curve is at 0.25. When attack equals len
    // this branch is never taken, so nothing divides by zero.
    float u = k < attack ? 0 : 1 - float(k - attack) / float(len - attack);
    shape[k] = k < attack ? float(k) / float(attack) : u * u;
  }
  for (const PlacedNote& h : hits) {
    size_t at = stepSample(song, h.step);
    float depth = h.note->velocity;
    for (size_t k = 0; k < len; ++k) {
      float& c = curve[at + k < n ? at + k : (at + k) % n];
      // The larger value wins instead of the sum, so overlapping hits never duck deeper than the
      // strongest of them.
      c = std::max(c, shape[k] * depth);
    }
  }
  return curve;
}

// d += s·gain·(1 - depth·c), unrolled with non-aliasing pointers for the vectorizer.
void addDucked(float* __restrict d, const float* __restrict s, const float* __restrict c, size_t n,
               float gain, float depth) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    d[i] += s[i] * gain * (1 - depth * c[i]);
    d[i + 1] += s[i + 1] * gain * (1 - depth * c[i + 1]);
    d[i + 2] += s[i + 2] * gain * (1 - depth * c[i + 2]);
    d[i + 3] += s[i + 3] * gain * (1 - depth * c[i + 3]);
  }
  for (; i < n; ++i) d[i] += s[i] * gain * (1 - depth * c[i]);
}

// mixWrapped with a gain that dips by depth·curve wherever the curve rises.
void mixWrappedDucked(std::vector<float>& loop, std::span<const float> src, size_t offset,
                      float gain, const std::vector<float>& curve, float depth) {
  // Needs a loop that is not empty and a curve as long as the loop; renderLoop ensures both by
  // returning early at n == 0.
  size_t n = loop.size();
  offset %= n;
  for (size_t done = 0; done < src.size();) {
    size_t run = std::min(src.size() - done, n - offset);
    // The curve is read at the place in the loop, not in the note, so the dip stays tied to the
    // source's hits.
    addDucked(loop.data() + offset, src.data() + done, curve.data() + offset, run, gain, depth);
    done += run;
    offset = 0;
  }
}

}  // namespace

namespace {

// Work that stops at each co_yield and goes on where it stopped when resumed.
struct Steps {
  struct promise_type {
    std::exception_ptr failure;
    Steps get_return_object() {
      return Steps{coro::coroutine_handle<promise_type>::from_promise(*this)};
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    coro::suspend_always yield_value(int) noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }
  };
  explicit Steps(coro::coroutine_handle<promise_type> h) : h(h) {}
  Steps(Steps&& o) noexcept : h(std::exchange(o.h, {})) {}
  Steps(const Steps&) = delete;
  ~Steps() {
    if (h) h.destroy();
  }
  // Runs to the next stop; false once the work is over.
  bool resume() {
    if (!h || h.done()) return false;
    h.resume();
    if (h.promise().failure) std::rethrow_exception(std::exchange(h.promise().failure, {}));
    return !h.done();
  }
  coro::coroutine_handle<promise_type> h;
};

// Samples of mixing or effects between two stops.
constexpr size_t kChunk = 16384;

// Runs fx over buffer (as process() does) a chunk between stops: the effect carries its state
// from sample to sample, so the chunks give the samples of one pass.
template <class Fx>
Steps processInChunks(std::span<float> buffer, Fx& fx) {
  for (size_t at = 0; at < buffer.size(); at += kChunk) {
    process(buffer.subspan(at, std::min(kChunk, buffer.size() - at)), fx);
    co_yield 0;
  }
}

// renderLoop's work, stopping after each note rendered and each chunk of mixing or effects.
Steps renderSteps(const Song& song, std::vector<float>& mix) {
  size_t n = loopSamples(song);
  // Buffers of the whole loop, some MB each: one between stops.
  mix.assign(n, 0.0f);
  std::vector<float> send, echo;
  if (n == 0) co_return;
  co_yield 0;
  send.assign(n, 0.0f);
  co_yield 0;
  bool anyEcho = false;
  for (const Track& t : song.tracks) anyEcho = anyEcho || t.echoSend > 0;
  if (anyEcho) {
    echo.assign(n, 0.0f);
    co_yield 0;
  }
  float stepSeconds = 60.0f / (song.bpm * float(song.stepsPerBeat));

  std::vector<std::vector<PlacedNote>> placed;
  for (size_t t = 0; t < song.tracks.size(); ++t)
    placed.push_back(placeNotes(song, song.tracks[t], int(t)));

  std::vector<float> duck;
  if (song.duckSource >= 0 && size_t(song.duckSource) < song.tracks.size())
    duck = duckCurve(song, placed[size_t(song.duckSource)], n);
  co_yield 0;

  std::vector<float> own;
  for (size_t t = 0; t < song.tracks.size(); ++t) {
    const Track& track = song.tracks[t];
    if (!track.voice) continue;

    struct Placement {
      const std::vector<float>* samples;
      size_t at;
      float level;
    };
    std::map<std::tuple<float, int, float>, std::vector<float>> rendered;
    std::vector<Placement> placements;
    size_t noteSamples = 0;
    for (const PlacedNote& p : placed[t]) {
      const Note& note = *p.note;
      float velocity = track.velocityAsGain ? 1.0f : note.velocity;
      auto key = std::make_tuple(note.pitch, note.length, velocity);
      auto it = rendered.find(key);
      if (it == rendered.end()) {
        it = rendered
                 .emplace(key, track.voice(noteHz(note.pitch), float(note.length) * stepSeconds,
                                           velocity))
                 .first;
        co_yield 0;
      }
      placements.push_back(
          {&it->second, stepSample(song, p.step), track.velocityAsGain ? note.velocity : 1.0f});
      noteSamples += it->second.size();
    }

    bool ducked = !duck.empty() && track.duck > 0 && int(t) != song.duckSource;
    // Where the track goes, with what gain.
    struct Bus {
      std::vector<float>* buffer;
      float gain;
    };
    std::vector<Bus> buses = {{&mix, track.gain}};
    if (track.reverbSend > 0) buses.push_back({&send, track.gain * track.reverbSend});
    if (track.echoSend > 0) buses.push_back({&echo, track.gain * track.echoSend});
    auto add = [&](std::span<const float> src, size_t at, float level) {
      for (const Bus& b : buses) {
        if (ducked)
          mixWrappedDucked(*b.buffer, src, at, b.gain * level, duck, track.duck);
        else
          mixWrapped(*b.buffer, src, at, b.gain * level);
      }
    };
    // Notes go straight to the buses unless the track needs its own buffer for an effect, or its
    // notes overlap so much that one pass over a track buffer is cheaper.
    bool separate = bool(track.effect) || noteSamples * buses.size() > n * (buses.size() + 1);
    size_t sinceStop = 0;
    if (!separate) {
      for (const Placement& p : placements) {
        add(*p.samples, p.at, p.level);
        if ((sinceStop += p.samples->size() * buses.size()) >= kChunk) {
          sinceStop = 0;
          co_yield 0;
        }
      }
      co_yield 0;
      continue;
    }
    own.assign(n, 0.0f);
    co_yield 0;
    for (const Placement& p : placements) {
      mixWrapped(own, *p.samples, p.at, p.level);
      if ((sinceStop += p.samples->size()) >= kChunk) {
        sinceStop = 0;
        co_yield 0;
      }
    }
    if (track.effect) track.effect(own);
    co_yield 0;
    for (size_t at = 0; at < n; at += kChunk) {
      add(std::span<const float>(own).subspan(at, std::min(kChunk, n - at)), at, 1);
      co_yield 0;
    }
  }

  if (anyEcho) {
    float delay = song.echo.steps * stepSeconds;
    Echo bus(delay, song.echo.feedback, 1, song.echo.damping, 0);
    float repeats = std::ceil(std::log(0.001f) / std::log(std::max(song.echo.feedback, 0.01f)));
    // processLoop's work: the loop's tail first, so that it rings into the start.
    size_t warmup = std::min(samplesFor(delay * repeats), n);
    std::vector<float> tail(echo.end() - std::ptrdiff_t(warmup), echo.end());
    for (Steps part = processInChunks(std::span<float>(tail), bus); part.resume();) co_yield 0;
    for (Steps part = processInChunks(std::span<float>(echo), bus); part.resume();) co_yield 0;
    for (size_t at = 0; at < n; at += kChunk) {
      mixWrapped(mix, std::span<const float>(echo).subspan(at, std::min(kChunk, n - at)), at);
      co_yield 0;
    }
  }

  bool anySend = false;
  for (const Track& t : song.tracks) anySend = anySend || t.reverbSend > 0;
  if (anySend) {
    // addReverb's work: the send bus through the reverb at half the sample rate (half the cost;
    // the tail loses nothing it would keep) round the loop, added to the mix.
    ReverbSettings settings = song.reverb;
    size_t half = (n + 1) / 2;
    std::vector<float> low(half);
    for (size_t at = 0; at < half; at += kChunk) {
      for (size_t k = at, end = std::min(half, at + kChunk); k < end; ++k)
        low[k] = 0.5f * (send[2 * k] + (2 * k + 1 < n ? send[2 * k + 1] : send[0]));
      co_yield 0;
    }
    settings.dry = 0;
    Reverb reverb(settings, kRate / 2);
    size_t warmup = std::min(samplesFor(2.0f), half);
    std::vector<float> tail(low.end() - std::ptrdiff_t(warmup), low.end());
    for (Steps part = processInChunks(std::span<float>(tail), reverb); part.resume();) co_yield 0;
    for (Steps part = processInChunks(std::span<float>(low), reverb); part.resume();) co_yield 0;
    for (size_t at = 0; at < half; at += kChunk) {
      for (size_t k = at, end = std::min(half, at + kChunk); k < end; ++k) {
        mix[2 * k] += low[k];
        if (2 * k + 1 < n) mix[2 * k + 1] += 0.5f * (low[k] + low[(k + 1) % half]);
      }
      co_yield 0;
    }
  }
  // master's work: the peak of the whole loop, then the drive and the level.
  float p = 0;
  for (size_t at = 0; at < n; at += kChunk) {
    p = std::max(p, peak(std::span<const float>(mix).subspan(at, std::min(kChunk, n - at))));
    co_yield 0;
  }
  if (p <= 0) co_return;
  const float drive = 1.25f;
  float g = drive / p;
  float after = song.masterPeak / softClip(drive);
  for (size_t at = 0; at < n; at += kChunk) {
    for (size_t i = at, end = std::min(n, at + kChunk); i < end; ++i)
      mix[i] = softClip(mix[i] * g) * after;
    co_yield 0;
  }
}

}  // namespace

struct LoopRenderer::State {
  Song song;
  std::vector<float> mix;
  Steps steps;
  bool done = false;
  explicit State(Song s) : song(std::move(s)), steps(renderSteps(song, mix)) {}
};

LoopRenderer::LoopRenderer(Song song) : s_(std::make_unique<State>(std::move(song))) {}
LoopRenderer::~LoopRenderer() = default;

bool LoopRenderer::step(std::chrono::steady_clock::time_point until) {
  if (s_->done) return true;
  do {
    if (!s_->steps.resume()) {
      s_->done = true;
      return true;
    }
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

std::vector<float> LoopRenderer::take() {
  step(std::chrono::steady_clock::time_point::max());
  return std::move(s_->mix);
}

std::vector<float> renderLoop(const Song& song) {
  LoopRenderer r(song);
  return r.take();
}

}  // namespace eng::synth
