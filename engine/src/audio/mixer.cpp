// Voice mixing and the limiter on the sum.
#include <algorithm>
#include <cmath>

#include "eng/audio.h"

namespace eng {

namespace {
// Sums playing clips into one mono stream, either as float or as 16-bit samples, and limits the
// result. Playing adds a voice; mixing moves each unfinished voice through its clip, adds it to
// the buffer, then applies master volume, limiter and knee. When nothing is pulling sound,
// advancing moves the voices by the same rules without producing samples. A voice that ends is
// only marked finished, and a later collect drops it. No locks are taken here, so callers on
// different threads must serialise, as Audio does.
constexpr int kStopFadeFrames = 256;     // about 6 ms: short enough to feel immediate
constexpr float kLimiterCeiling = 0.9f;  // the limiter holds peaks here
constexpr float kKnee = 0.75f;           // above this the final stage rounds peaks off
constexpr float kLimiterReleaseSeconds = 0.25f;

// Identity below the knee, then a smooth bend that never reaches 1.
inline float kneeClip(float x) {
  float a = std::fabs(x);
  if (a <= kKnee) return x;
  // The bend meets the knee with slope 1, so there is no corner. An input of 0.9 gives over = 0.6
  // and comes out at about 0.844.
  float over = (a - kKnee) / (1 - kKnee);
  float bent = kKnee + (1 - kKnee) * (over / (1 + over));
  return x < 0 ? -bent : bent;
}
}  // namespace

AudioClip::AudioClip(std::string name, const SoundData& data)
    : sampleRate_(data.sampleRate > 0 ? data.sampleRate : kAudioSampleRate),
      own_(data.samples.size()),
      pcm_(own_) {
  setAssetName(std::move(name));
  std::transform(data.samples.begin(), data.samples.end(), own_.begin(), &toPcm);
}

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<int16_t> pcm)
    : sampleRate_(sampleRate > 0 ? sampleRate : kAudioSampleRate),
      own_(std::move(pcm)),
      pcm_(own_) {
  setAssetName(std::move(name));
}

// Views the caller's samples without copying them; `keep` must own that memory, since holding it
// is what keeps the view valid.
AudioClip::AudioClip(std::string name, int sampleRate, std::span<const int16_t> pcm,
                     std::shared_ptr<const void> keep)
    : sampleRate_(sampleRate > 0 ? sampleRate : kAudioSampleRate),
      keep_(std::move(keep)),
      pcm_(pcm) {
  setAssetName(std::move(name));
}

int16_t AudioClip::toPcm(float v) {
  return int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

Mixer::Mixer(int outputRate) : rate_(outputRate > 0 ? outputRate : kAudioSampleRate) {
  voices_.reserve(kMaxVoices);
  scratch_.resize(1024);
}

Mixer::Voice* Mixer::find(VoiceId id) {
  if (id == kNoVoice) return nullptr;
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const {
  return const_cast<Mixer*>(this)->find(id);
}

VoiceId Mixer::play(AudioClipPtr clip, float volume, bool loop) {
  // An empty clip must not become a voice: a looping one would wrap by a length of zero in render.
  if (!clip || clip->frames() == 0) return kNoVoice;
  collect();
  Voice* slot = nullptr;
  if (voices_.size() < size_t(kMaxVoices)) {
    slot = &voices_.emplace_back();
  } else {
    // Ids grow with time, so the smallest is the oldest.
    for (auto& v : voices_)
      if (!v.loop && (!slot || v.id < slot->id)) slot = &v;
    // Every voice loops, so the oldest loop gives way.
    if (!slot)
      for (auto& v : voices_)
        if (!slot || v.id < slot->id) slot = &v;
  }
  // Read before the clip is moved into the slot below.
  int clipRate = clip->sampleRate();
  *slot = Voice{};
  slot->id = nextId_++;
  if (nextId_ == kNoVoice) nextId_ = 1;
  slot->clip = std::move(clip);
  // Clip frames per output frame: a 24000 Hz clip in a 48000 Hz mix steps by 0.5.
  slot->step = double(clipRate) / double(rate_);
  slot->volume = volume;
  slot->loop = loop;
  return slot->id;
}

void Mixer::stop(VoiceId id) {
  // Only starts the fade; render or advance counts it down and then marks the voice finished.
  if (Voice* v = find(id); v && sounding(*v)) v->fade = kStopFadeFrames;
}

void Mixer::stopAll() {
  for (auto& v : voices_)
    if (sounding(v)) v.fade = kStopFadeFrames;
}

bool Mixer::isPlaying(VoiceId id) const {
  const Voice* v = find(id);
  return v && sounding(*v);
}

void Mixer::setVolume(VoiceId id, float volume) {
  if (Voice* v = find(id)) v->volume = volume;
}

double Mixer::position(VoiceId id) const {
  const Voice* v = find(id);
  if (!v || !sounding(*v)) return 0;
  return v->pos / double(v->clip->sampleRate());
}

int Mixer::playingCount() const {
  int n = 0;
  for (const auto& v : voices_) n += sounding(v) ? 1 : 0;
  return n;
}

void Mixer::collect() {
  // Erasing shifts the later voices, so pointers from find do not survive this call.
  std::erase_if(voices_, [](const Voice& v) { return v.finished; });
}

void Mixer::render(Voice& v, float* out, size_t frames) {
  const std::span<const int16_t> s = v.clip->pcm();
  constexpr float kUnit = 1.0f / 32767.0f;
  const double len = double(s.size());
  for (size_t i = 0; i < frames && !v.finished;) {
    if (v.pos >= len) {
      if (!v.loop) {
        v.finished = true;
        break;
      }
      // Keeps the overshoot so loops do not drift: position 100.5 in a 100-frame clip becomes 0.5.
      v.pos = std::fmod(v.pos, len);
    }
    if (v.fade > 0) {
      // Stopping: one sample at a time while the gain ramps to zero.
      size_t p = size_t(v.pos);
      out[i++] += float(s[p]) * kUnit * v.volume * float(v.fade) / float(kStopFadeFrames);
      v.pos += v.step;
      if (--v.fade == 0) v.finished = true;
      continue;
    }
    if (v.step == 1.0) {
      size_t p = size_t(v.pos);
      // Stops at the end of the buffer or the clip, whichever is nearer; the next pass wraps or
      // finishes the voice.
      size_t run = std::min(frames - i, s.size() - p);
      const int16_t* src = s.data() + p;
      const float gain = v.volume * kUnit;
      for (size_t k = 0; k < run; ++k) out[i + k] += float(src[k]) * gain;
      i += run;
      v.pos += double(run);
    } else {
      size_t p = size_t(v.pos);
      float frac = float(v.pos - double(p));
      float a = float(s[p]) * kUnit;
      // Past the last sample, a loop blends towards its first sample and a one-shot towards
      // silence.
      float b = p + 1 < s.size() ? float(s[p + 1]) * kUnit : (v.loop ? float(s[0]) * kUnit : 0.0f);
      out[i++] += (a + (b - a) * frac) * v.volume;
      v.pos += v.step;
    }
  }
}

void Mixer::mix(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  for (auto& v : voices_)
    if (!v.finished) render(v, out.data(), out.size());
  // Peak follower with instant attack: the gain never lets the sum past the ceiling, and recovers
  // slowly enough that the ducking is heard as level, not as distortion.
  const float release = std::exp(-1.0f / (kLimiterReleaseSeconds * float(rate_)));
  for (float& x : out) {
    float y = x * master_;
    float a = std::fabs(y);
    // The envelope carries over between calls. A peak of 1.8 gives a gain of 0.5, so 0.9 reaches
    // the knee.
    envelope_ = a > envelope_ ? a : envelope_ * release;
    if (envelope_ > kLimiterCeiling) y *= kLimiterCeiling / envelope_;
    x = kneeClip(y);
  }
}

void Mixer::mixS16(std::span<int16_t> out) {
  for (size_t done = 0; done < out.size();) {
    // Voices and envelope persist between chunks, so 2500 frames go as 1024, 1024 and 452 without
    // a seam.
    size_t n = std::min(scratch_.size(), out.size() - done);
    mix(std::span<float>(scratch_.data(), n));
    for (size_t i = 0; i < n; ++i)
      out[done + i] = int16_t(std::lround(std::clamp(scratch_[i], -1.0f, 1.0f) * 32767.0f));
    done += n;
  }
}

void Mixer::advance(size_t frames) {
  for (auto& v : voices_) {
    if (v.finished) continue;
    if (v.fade > 0) {
      // Fades count output frames, while positions move in clip frames, hence the step below.
      if (frames >= size_t(v.fade))
        v.finished = true;
      else
        v.fade -= int(frames);
      continue;
    }
    double len = double(v.clip->frames());
    v.pos += double(frames) * v.step;
    if (v.pos >= len) {
      if (v.loop)
        v.pos = std::fmod(v.pos, len);
      else
        v.finished = true;
    }
  }
}

}  // namespace eng
