// The component through which objects play their clips.
#include <algorithm>

#include "eng/audio.h"
#include "eng/resources.h"

namespace eng {

// The copy takes the settings but neither voice ids nor the waiting flag, so destroying it cannot
// stop sounds the original started.
AudioSource::AudioSource(const AudioSource& o)
    : Script<AudioSource>(o),
      clip(o.clip),
      clipName(o.clipName),
      volume(o.volume),
      loop(o.loop),
      playOnAwake(o.playOnAwake) {}

AudioSource::~AudioSource() {
  stop();
}

bool AudioSource::findClip() {
  if (!clip && !clipName.empty()) clip = Resources::load<const AudioClip>(clipName);
  return clip != nullptr;
}

void AudioSource::play() {
  if (!findClip()) {
    // Only a named clip can still turn up later; update() then retries until findClip() succeeds.
    waitingForClip_ = !clipName.empty();
    return;
  }
  waitingForClip_ = false;
  Audio& audio = Audio::current();
  // Restarting instead of layering: a sound repeated quickly never piles up on itself.
  audio.stop(voice_);
  voice_ = audio.play(clip, volume, loop);
}

void AudioSource::playOneShot(AudioClipPtr oneShot, float volumeScale) {
  if (!oneShot) return;
  Audio& audio = Audio::current();
  // Ids of finished one-shots are dropped here, so the list stays short however often this is
  // called.
  std::erase_if(oneShots_, [&](VoiceId id) { return !audio.isPlaying(id); });
  VoiceId id = audio.play(std::move(oneShot), volume * volumeScale, false);
  if (id != kNoVoice) oneShots_.push_back(id);
}

void AudioSource::stop() {
  waitingForClip_ = false;
  // With nothing started, this returns before Audio::current(), which would create the silent
  // fallback when no audio is set.
  if (voice_ == kNoVoice && oneShots_.empty()) return;
  Audio& audio = Audio::current();
  audio.stop(voice_);
  for (VoiceId id : oneShots_) audio.stop(id);
  voice_ = kNoVoice;
  oneShots_.clear();
}

bool AudioSource::isPlaying() const {
  const Audio& audio = Audio::current();
  if (audio.isPlaying(voice_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(),
                     [&](VoiceId id) { return audio.isPlaying(id); });
}

void AudioSource::onEnable() {
  // play() also runs when the named clip is not loaded yet, because that call sets waitingForClip_
  // for update().
  if (playOnAwake && (findClip() || !clipName.empty())) play();
}

void AudioSource::onDisable() {
  stop();
}

void AudioSource::update() {
  if (waitingForClip_ && findClip()) play();
}

}  // namespace eng
