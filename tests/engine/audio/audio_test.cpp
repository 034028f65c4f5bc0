#include "eng/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "eng/engine.h"
#include "eng/log.h"
#include "eng/resources.h"

using namespace eng;

namespace {

AudioClipPtr toneClip(float seconds, float amplitude = 0.5f, float hz = 440, int rate = 44100) {
  SoundData d;
  d.sampleRate = rate;
  d.samples.resize(size_t(std::lround(seconds * float(rate))));
  for (size_t i = 0; i < d.samples.size(); ++i)
    d.samples[i] = amplitude * std::sin(2 * 3.14159265f * hz * float(i) / float(rate));
  return std::make_shared<AudioClip>("tone", std::move(d));
}

// A silent device made current for the test, so sources play through it.
class AudioTest : public ::testing::Test {
 protected:
  AudioTest() : audio_(Audio::openSilent()) { Audio::setCurrent(audio_.get()); }
  Audio& audio() { return *audio_; }
  void runFrames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) audio_->update(dt);
  }

 private:
  std::unique_ptr<Audio> audio_;
};

}  // namespace

TEST_F(AudioTest, SilentDeviceKeepsTimeForAClipsLength) {
  struct Case {
    int rate;
    float seconds;
  };
  // The clip's own rate counts, not the output's: 22 050 samples at 22.05 kHz last one second.
  for (Case c : {Case{44100, 0.5f}, Case{22050, 1.0f}}) {
    VoiceId v = audio().play(toneClip(c.seconds, 0.5f, 440, c.rate));
    int frames = int(std::lround(c.seconds * 60));
    runFrames(frames - 1);
    EXPECT_TRUE(audio().isPlaying(v)) << c.rate;
    runFrames(1);
    EXPECT_FALSE(audio().isPlaying(v)) << c.rate;
  }
}

TEST_F(AudioTest, LoopingVoicePlaysOnAndWraps) {
  VoiceId v = audio().play(toneClip(0.5f), 1, true);
  runFrames(100);  // 1.67 s: three and a bit times round
  EXPECT_TRUE(audio().isPlaying(v));
  EXPECT_NEAR(audio().position(v), 100.0 / 60 - 1.5, 1e-3);
}

TEST_F(AudioTest, StopSilencesAtOnceWithoutAClick) {
  Mixer mixer;
  VoiceId v = mixer.play(toneClip(1, 0.8f, 100), 1, false);
  std::vector<float> out(512);
  mixer.mix(out);
  float last = out.back();
  mixer.stop(v);
  EXPECT_FALSE(mixer.isPlaying(v));
  EXPECT_EQ(mixer.playingCount(), 0);
  mixer.mix(out);
  EXPECT_NEAR(out[0], last, 0.02f);  // fades from where it was instead of dropping to zero
  EXPECT_EQ(out.back(), 0.0f);
  mixer.collect();
  mixer.mix(out);
  EXPECT_EQ(out[0], 0.0f);
}

TEST_F(AudioTest, LimiterKeepsManyLoudVoicesInRangeAndLeavesQuietOnesAlone) {
  Mixer mixer;
  for (int i = 0; i < 16; ++i) mixer.play(toneClip(0.5f, 1.0f, 80.0f + 37.0f * float(i)), 1, false);
  std::vector<float> out(22050);
  mixer.mix(out);
  float loudest = 0;
  size_t pinned = 0;
  for (float s : out) {
    loudest = std::max(loudest, std::fabs(s));
    pinned += std::fabs(s) > 0.95f ? 1 : 0;
  }
  EXPECT_LE(loudest, 1.0f);
  EXPECT_GT(loudest, 0.7f);             // limited, not muted
  EXPECT_LT(pinned, out.size() / 100);  // turned down, not squashed against the ceiling

  Mixer quiet;
  auto clip = toneClip(0.1f, 0.5f);
  quiet.play(clip, 1, false);
  std::vector<float> q(clip->frames());
  quiet.mix(q);
  for (size_t i = 0; i < q.size(); ++i) ASSERT_FLOAT_EQ(q[i], clip->sample(i)) << i;

  std::vector<int16_t> s16(4096);
  Mixer loud16;
  for (int i = 0; i < 16; ++i) loud16.play(toneClip(0.5f, 1.0f, 60.0f * float(i + 1)), 1, false);
  loud16.mixS16(s16);
  int16_t m = 0;
  for (int16_t s : s16) m = std::max<int16_t>(m, int16_t(std::abs(s)));
  EXPECT_GT(m, 20000);
  EXPECT_LE(m, 32767);
}

TEST_F(AudioTest, FullMixerStealsTheOldestOneShotNotTheMusic) {
  Mixer mixer;
  auto clip = toneClip(2);
  VoiceId music = mixer.play(clip, 1, true);
  VoiceId first = mixer.play(clip, 1, false);
  for (int i = 2; i < Mixer::kMaxVoices; ++i) mixer.play(clip, 1, false);
  EXPECT_EQ(mixer.playingCount(), Mixer::kMaxVoices);
  VoiceId extra = mixer.play(clip, 1, false);
  EXPECT_TRUE(mixer.isPlaying(extra));
  EXPECT_TRUE(mixer.isPlaying(music));
  EXPECT_FALSE(mixer.isPlaying(first));
  EXPECT_EQ(mixer.play(std::make_shared<AudioClip>("empty", SoundData{}), 1, false), kNoVoice);
}

TEST_F(AudioTest, SourceRestartsItsClipButLayersOneShots) {
  AudioSource source;
  source.clip = toneClip(1);
  source.play();
  runFrames(30);
  source.play();
  EXPECT_EQ(audio().playingCount(), 1);
  runFrames(45);  // 0.75 s after the restart: playing only because it started over
  EXPECT_TRUE(source.isPlaying());

  auto shot = toneClip(0.25f);
  source.playOneShot(shot);
  source.playOneShot(shot);
  EXPECT_EQ(audio().playingCount(), 3);
  source.stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(audio().playingCount(), 0);

  source.playOneShot(shot);
  EXPECT_TRUE(source.isPlaying());  // a one-shot alone counts as playing
  runFrames(15);
  EXPECT_FALSE(source.isPlaying());

  source.clip = nullptr;
  source.play();  // nothing to play: no voice, no failure
  source.playOneShot(nullptr);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, SourcesFollowTheirObjectInTheScene) {
  Engine engine;
  engine.addSystem(std::make_shared<AudioSystem>());
  auto clip = toneClip(0.5f);
  AudioSource* awake = nullptr;
  AudioSource* waiting = nullptr;
  engine.registerScene(0, "test", [&](Scene& s) {
    GameObject& cam = s.createObject("Main Camera");
    awake = cam.addComponent<AudioSource>();
    awake->clip = clip;
    awake->loop = true;
    waiting = cam.addComponent<AudioSource>();
    waiting->clip = clip;
    waiting->playOnAwake = false;
  });
  engine.loadSceneNow(0);
  EXPECT_TRUE(awake->isPlaying());
  EXPECT_FALSE(waiting->isPlaying());
  waiting->play();
  engine.run(40);  // the engine's frames keep the silent device's time
  EXPECT_TRUE(awake->isPlaying());
  EXPECT_FALSE(waiting->isPlaying());

  GameObject& cam = awake->gameObject();
  cam.setActive(false);
  EXPECT_EQ(audio().playingCount(), 0);
  cam.setActive(true);  // play-on-awake plays again each time the source wakes
  EXPECT_TRUE(awake->isPlaying());

  auto copy = cam.cloneTree();
  EXPECT_FALSE(copy->getComponent<AudioSource>()->isPlaying());  // a copy starts silent
  EXPECT_TRUE(copy->getComponent<AudioSource>()->loop);

  destroy(&cam);
  engine.run(1);
  EXPECT_EQ(audio().playingCount(), 0);
}

// A source may name a clip that is made later: a play asked for before it exists starts when it
// is registered, unless a stop came first.
TEST_F(AudioTest, ASourceNamingALaterClipPlaysItWhenItArrives) {
  Engine engine;
  engine.addSystem(std::make_shared<AudioSystem>());
  AudioSource* music = nullptr;
  AudioSource* stopped = nullptr;
  engine.registerScene(0, "test", [&](Scene& s) {
    GameObject& cam = s.createObject("Main Camera");
    music = cam.addComponent<AudioSource>();
    music->clipName = "later_music";
    music->loop = true;
    stopped = cam.addComponent<AudioSource>();
    stopped->clipName = "later_music";
    stopped->playOnAwake = false;
  });
  engine.loadSceneNow(0);
  stopped->play();
  stopped->stop();
  engine.run(3);
  EXPECT_EQ(audio().playingCount(), 0);

  Resources::add("later_music", std::const_pointer_cast<AudioClip>(toneClip(0.5f)));
  engine.run(1);
  EXPECT_TRUE(music->isPlaying()) << "play-on-awake waited for its clip";
  EXPECT_FALSE(stopped->isPlaying()) << "its stop cancelled the waiting play";
  EXPECT_EQ(music->clip, Resources::load<const AudioClip>("later_music"));
  Resources::remove("later_music");
}

TEST(AudioDevice, OpensTheSoundCardOrRunsSilentWithOneLine) {
  LogCapture capture;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    auto audio = Audio::open();
    EXPECT_FALSE(audio->silent());
    VoiceId v = audio->play(toneClip(2));
    EXPECT_TRUE(audio->isPlaying(v));
    audio->stop(v);
    EXPECT_FALSE(audio->isPlaying(v));
  }
  EXPECT_EQ(capture.lines().size(), 0u);

  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto audio = Audio::open();
  EXPECT_TRUE(audio->silent());
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.countContaining("No audio device, the game runs without sound"), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A voice started while the card is still being probed keeps its place: the device keeps time
// silently until the card takes over, or for good when there is none, said once on the game thread.
TEST(AudioDevice, ProbedInTheBackgroundKeepsTimeUntilTheCardPlays) {
  for (const char* driver : {"dummy", "no-such-driver"}) {
    SCOPED_TRACE(driver);
    LogCapture capture;
    setenv("SDL_AUDIODRIVER", driver, 1);
    auto audio = Audio::openInBackground();
    VoiceId v = audio->play(toneClip(2), 1, true);
    audio->setPaused(true);
    audio->setPaused(false);
    audio->waitUntilOpen();
    bool card = std::string(driver) == "dummy";
    EXPECT_EQ(audio->silent(), !card);
    EXPECT_TRUE(audio->isPlaying(v));
    EXPECT_EQ(capture.lines().size(), 0u) << "logged off the game thread";
    audio->update(0.5f);
    audio->update(0.5f);
    EXPECT_TRUE(audio->isPlaying(v));
    EXPECT_EQ(capture.countContaining("No audio device, the game runs without sound"),
              card ? 0 : 1);
    if (!card) {
      EXPECT_NEAR(audio->position(v), 1.0, 1e-3);
    }
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}
