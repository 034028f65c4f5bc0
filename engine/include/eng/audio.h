#pragma once
// Audio: clips (named sound assets), the mixer that sums playing voices into one stream, the audio
// service that feeds it to the sound card (or keeps time silently without one), and the
// AudioSource component through which objects play their clips.
//
// Threading: the sound card pulls samples on its own thread. The Audio service locks the device
// around every change, so game code calls it freely from the game thread and never from elsewhere.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "eng/behaviour.h"
#include "eng/engine.h"
#include "eng/resources.h"
#include "eng/sound_data.h"

namespace eng {

// A clip holds its sound as 16-bit samples, half the memory of the float samples it is made from
// and the same to the ear.
class AudioClip final : public Asset {
 public:
  AudioClip(std::string name, const SoundData& data);
  // Samples already in 16-bit form (read back from a cache, say).
  AudioClip(std::string name, int sampleRate, std::vector<int16_t> pcm);
  // Samples that live elsewhere (a file mapped into memory) for as long as `keep` does: a long
  // song then costs no private memory, only the file's pages the system can always read again.
  AudioClip(std::string name, int sampleRate, std::span<const int16_t> pcm,
            std::shared_ptr<const void> keep);
  AudioClip(const AudioClip&) = delete;  // pcm_ would point into the other's samples
  AudioClip& operator=(const AudioClip&) = delete;
  const std::string& name() const { return assetName(); }
  int sampleRate() const { return sampleRate_; }
  std::span<const int16_t> pcm() const { return pcm_; }
  // Sample i in -1..1.
  float sample(size_t i) const { return float(pcm_[i]) * (1.0f / 32767.0f); }
  size_t frames() const { return pcm_.size(); }
  float seconds() const { return sampleRate_ > 0 ? float(pcm_.size()) / float(sampleRate_) : 0; }

  static int16_t toPcm(float v);

 private:
  int sampleRate_;
  std::vector<int16_t> own_;
  std::shared_ptr<const void> keep_;
  std::span<const int16_t> pcm_;  // own_'s samples or those keep_ holds
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A playing voice, named by a number that is never reused, so a stale id is harmless.
using VoiceId = uint32_t;
constexpr VoiceId kNoVoice = 0;

// Sums voices into a mono stream at the output rate, then through a soft limiter so that many loud
// voices at once get quieter instead of clipping. Not thread-safe on its own (the Audio service
// guards it). Finished voices keep their clip until collect(), so the sound card's thread never
// frees memory.
class Mixer {
 public:
  static constexpr int kMaxVoices = 48;

  explicit Mixer(int outputRate = kAudioSampleRate);

  // Starts the clip from its beginning. With every voice busy, the oldest voice that does not loop
  // makes room (or the oldest of all). A clip without samples plays nothing and returns kNoVoice.
  VoiceId play(AudioClipPtr clip, float volume, bool loop);
  // Stops at once for isPlaying; the sound itself fades over a few milliseconds to avoid a click.
  void stop(VoiceId id);
  void stopAll();
  bool isPlaying(VoiceId id) const;
  void setVolume(VoiceId id, float volume);
  // Seconds into the clip, 0 for a voice that is not playing.
  double position(VoiceId id) const;
  int playingCount() const;
  void setMasterVolume(float volume) { master_ = volume; }

  // Fills the buffer with the next samples of every voice.
  void mix(std::span<float> out);
  void mixS16(std::span<int16_t> out);
  // Moves every voice on by `frames` output samples without producing sound: the silent device
  // keeps time with this.
  void advance(size_t frames);
  // Lets go of finished voices and their clips.
  void collect();

 private:
  struct Voice {
    VoiceId id = kNoVoice;
    AudioClipPtr clip;
    double pos = 0;   // in clip samples
    double step = 1;  // clip samples per output sample
    float volume = 1;
    bool loop = false;
    bool finished = false;
    int fade = 0;  // output samples left of the stop fade, when stopping
  };
  Voice* find(VoiceId id);
  const Voice* find(VoiceId id) const;
  static bool sounding(const Voice& v) { return !v.finished && v.fade == 0; }
  // Adds up to out.size() samples of v into out; marks v finished at its end.
  void render(Voice& v, float* out, size_t frames);

  int rate_;
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;
  float master_ = 1;
  float envelope_ = 0;  // limiter: peak follower of the summed signal
  std::vector<float> scratch_;
};

// The audio service that sources play through. Construct one with open() (sound card) or
// openSilent() (headless, tests) and make it current; without any, sources use a built-in silent
// one.
class Audio {
 public:
  class Backend;

  // Opens the sound card through SDL. Without one, returns a silent device and logs exactly one
  // line saying so.
  static std::unique_ptr<Audio> open();
  // The same, but the sound card is probed on a thread of its own, so a slow or failing driver
  // does not hold up the first frame. The device runs silent (keeping time) until the card plays;
  // a missing card is logged, once, by the first update() after the probe gave up.
  static std::unique_ptr<Audio> openInBackground();
  // Waits for a background probe to finish (tests; at once for any other device). Where there is
  // no thread to probe on (a page), the card opens here, and only here.
  void waitUntilOpen();
  // A device that makes no sound but moves its voices on with update(), so isPlaying stays true
  // for exactly a clip's length.
  static std::unique_ptr<Audio> openSilent();

  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // The service that sources use: the one made current last, or a built-in silent device.
  static Audio& current();
  // nullptr goes back to the built-in silent device. A current device that is destroyed
  // un-installs itself.
  static void setCurrent(Audio* audio);

  bool silent() const;
  VoiceId play(AudioClipPtr clip, float volume = 1, bool loop = false);
  void stop(VoiceId id);
  void stopAll();
  bool isPlaying(VoiceId id) const;
  void setVolume(VoiceId id, float volume);
  double position(VoiceId id) const;
  int playingCount() const;
  void setMasterVolume(float volume);
  // Holds the sound card (app hidden) or lets it go on; a silent device stops keeping time.
  void setPaused(bool paused);

  // Once per frame with the frame's real seconds: a silent device moves its voices on by that much;
  // every device lets go of voices that have finished.
  void update(float realSeconds);

 private:
  explicit Audio(std::unique_ptr<Backend> backend);
  std::unique_ptr<Backend> backend_;
  Mixer mixer_;
  double pendingFrames_ = 0;
  bool paused_ = false;
};

// Drives the current Audio service from the engine's frame.
class AudioSystem : public System {
 public:
  void onRender(Engine&) override;
};

// Plays clips for its object. An object may carry several; their order is the object's component
// order. The settings apply when a sound starts.
class AudioSource : public Script<AudioSource> {
 public:
  AudioClipPtr clip;
  // For a clip that may be made after the source (see Engine::prepareSoon): while `clip` is empty
  // play() looks the clip up by this name among the resources, and a play asked for before it
  // exists starts as soon as it does (unless stop() came first).
  std::string clipName;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = true;  // play `clip` whenever the source becomes active and enabled

  AudioSource() = default;
  AudioSource(const AudioSource& o);  // settings only: a copy starts silent
  ~AudioSource() override;

  // Plays `clip` from the start; a clip already playing on this source starts over.
  void play();
  // Plays a clip once over whatever this source plays; several may overlap.
  void playOneShot(AudioClipPtr oneShot, float volumeScale = 1);
  // Silences the clip and the one-shots of this source.
  void stop();
  // True while the clip or any one-shot of this source is sounding.
  bool isPlaying() const;

  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  // Fills `clip` from clipName when it is empty and the resource exists; true once there is one.
  bool findClip();

  VoiceId voice_ = kNoVoice;
  bool waitingForClip_ = false;
  std::vector<VoiceId> oneShots_;
};

}  // namespace eng
