// The audio service and its two backends: SDL's sound card and the silent device.
#include <SDL.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "eng/audio.h"
#include "eng/log.h"
#include "eng/time.h"

namespace eng {

class Audio::Backend {
 public:
  virtual ~Backend() = default;
  virtual bool silent() const = 0;
  // Called once the mixer exists; the sound card starts pulling from then on.
  virtual void start(Mixer&) {}
  virtual void lock() {}
  virtual void unlock() {}
  virtual void setPaused(bool) {}
  // A background probe: wait() blocks until it is over; takeFailure() hands out, once, why it
  // found no card.
  virtual void wait() {}
  virtual std::string takeFailure() { return {}; }
  // Once a frame, on the game thread, before the failure is asked for.
  virtual void poll() {}
};

namespace {

class SilentBackend final : public Audio::Backend {
 public:
  bool silent() const override { return true; }
};

class SdlBackend final : public Audio::Backend {
 public:
  ~SdlBackend() override {
    wait();
    // Closing waits for the card's thread, which may be inside pull(): never under mutex_.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // False with the reason in `error` when there is no usable device. The device starts paused.
  bool open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = kAudioSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    // About 23 ms: low enough that a shot and its sound feel like one event.
    want.samples = 1024;
    want.callback = &SdlBackend::pull;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our mono float stream to whatever the card wants.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
      error = SDL_GetError();
      return false;
    }
    std::lock_guard pauseLock(pauseMutex_);
    device_ = id;
    ready_ = true;
    if (!paused_) SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void openInBackground() {
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    try {
      probe_ = std::thread([this] {
        std::string error;
        if (!open(error)) {
          std::lock_guard l(mutex_);
          failure_ = "No audio device, the game runs without sound: " + error;
        }
        // SDL keeps each thread's error text until that thread says it is done; this one is.
        SDL_TLSCleanup();
      });
      return;
    } catch (const std::system_error&) {
      // No thread to be had: probe here and now.
    }
    std::string error;
    if (!open(error)) failure_ = "No audio device, the game runs without sound: " + error;
#else
    // No thread to open it on: the page opens it when it waits for it (waitUntilOpen, after its
    // first frame, in a task of its own), so no task of its start holds the opening too. Nothing
    // is lost: a page cannot sound before the player's first tap anyway.
    openWhenWaited_ = true;
#endif
  }

  void wait() override {
    if (probe_.joinable()) probe_.join();
    if (!openWhenWaited_) return;
    openWhenWaited_ = false;
    std::string error;
    if (!open(error)) failure_ = "No audio device, the game runs without sound: " + error;
  }

  bool silent() const override {
    return !ready_;
  }
  void start(Mixer& mixer) override {
    std::lock_guard l(mutex_);
    mixer_ = &mixer;
  }
  void lock() override {
    mutex_.lock();
  }
  void unlock() override {
    mutex_.unlock();
  }
  void setPaused(bool paused) override {
    std::lock_guard pauseLock(pauseMutex_);
    paused_ = paused;
    if (ready_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
  }
  std::string takeFailure() override {
    std::lock_guard l(mutex_);
    return std::exchange(failure_, {});
  }

 private:
  // The card's thread. SDL holds its own device lock around this call, so the game thread never
  // calls into SDL while it holds mutex_ (the two locks would be taken in opposite orders).
  static void SDLCALL pull(void* self, Uint8* stream, int bytes) {
    auto* b = static_cast<SdlBackend*>(self);
    std::span<float> out(reinterpret_cast<float*>(stream), size_t(bytes) / sizeof(float));
    std::lock_guard l(b->mutex_);
    if (b->mixer_)
      b->mixer_->mix(out);
    else
      std::fill(out.begin(), out.end(), 0.0f);
  }

  std::mutex mutex_;       // the mixer, mixer_ and failure_
  std::mutex pauseMutex_;  // paused_ and the device's pause state
  std::thread probe_;
  std::atomic<bool> ready_{false};
  bool openWhenWaited_ = false;  // a page's device, not opened yet
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  bool paused_ = false;
  Mixer* mixer_ = nullptr;
  std::string failure_;
};

// Holds the device lock for one call.
class Locked {
 public:
  explicit Locked(Audio::Backend& b) : b_(b) { b_.lock(); }
  ~Locked() { b_.unlock(); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  Audio::Backend& b_;
};

thread_local Audio* gCurrent = nullptr;

}  // namespace

Audio::Audio(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
  backend_->start(mixer_);
}

Audio::~Audio() {
  if (gCurrent == this) gCurrent = nullptr;
  // The sound card's thread reads the mixer: close it before the mixer goes.
  backend_.reset();
}

std::unique_ptr<Audio> Audio::open() {
  auto sdl = std::make_unique<SdlBackend>();
  std::string error;
  if (!sdl->open(error)) {
    log("No audio device, the game runs without sound: " + error);
    return openSilent();
  }
  return std::unique_ptr<Audio>(new Audio(std::move(sdl)));
}

std::unique_ptr<Audio> Audio::openInBackground() {
  auto sdl = std::make_unique<SdlBackend>();
  sdl->openInBackground();
  return std::unique_ptr<Audio>(new Audio(std::move(sdl)));
}

void Audio::waitUntilOpen() {
  backend_->wait();
}

std::unique_ptr<Audio> Audio::openSilent() {
  return std::unique_ptr<Audio>(new Audio(std::make_unique<SilentBackend>()));
}

Audio& Audio::current() {
  if (gCurrent) return *gCurrent;
  // One for each thread that runs a game, never destroyed: sources may outlive any order of
  // destruction. Each stays listed, so none is lost when its thread ends.
  thread_local Audio* fallback = [] {
    static std::mutex keptMutex;
    static auto* kept = new std::vector<std::unique_ptr<Audio>>;
    std::lock_guard lock(keptMutex);
    kept->push_back(openSilent());
    return kept->back().get();
  }();
  return *fallback;
}

void Audio::setCurrent(Audio* audio) {
  gCurrent = audio;
}

bool Audio::silent() const {
  return backend_->silent();
}

VoiceId Audio::play(AudioClipPtr clip, float volume, bool loop) {
  Locked l(*backend_);
  return mixer_.play(std::move(clip), volume, loop);
}

void Audio::stop(VoiceId id) {
  Locked l(*backend_);
  mixer_.stop(id);
}

void Audio::stopAll() {
  Locked l(*backend_);
  mixer_.stopAll();
}

bool Audio::isPlaying(VoiceId id) const {
  Locked l(*backend_);
  return mixer_.isPlaying(id);
}

void Audio::setVolume(VoiceId id, float volume) {
  Locked l(*backend_);
  mixer_.setVolume(id, volume);
}

double Audio::position(VoiceId id) const {
  Locked l(*backend_);
  return mixer_.position(id);
}

int Audio::playingCount() const {
  Locked l(*backend_);
  return mixer_.playingCount();
}

void Audio::setMasterVolume(float volume) {
  Locked l(*backend_);
  mixer_.setMasterVolume(volume);
}

void Audio::setPaused(bool paused) {
  paused_ = paused;
  backend_->setPaused(paused);
}

void Audio::update(float realSeconds) {
  backend_->poll();
  if (std::string failure = backend_->takeFailure(); !failure.empty()) log(failure);
  Locked l(*backend_);
  if (backend_->silent() && !paused_ && realSeconds > 0) {
    pendingFrames_ += double(realSeconds) * kAudioSampleRate;
    double whole = std::floor(pendingFrames_);
    pendingFrames_ -= whole;
    mixer_.advance(size_t(whole));
  }
  mixer_.collect();
}

void AudioSystem::onRender(Engine&) {
  Audio::current().update(Time::unscaledDeltaTime());
}

}  // namespace eng
