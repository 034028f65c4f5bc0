// What recording costs a battle's frame, and how big a run file grows: a busy battle's frame
// with its recording (the frame's input sample, its time scale, and the state hash of every
// sixtieth frame) and without it, the recording's own share alone, and the file of ten minutes
// of a player steering without rest.
#include <benchmark/benchmark.h>

#include <cstring>

#include "eng/audio.h"
#include "eng/engine.h"
#include "eng/physics.h"
#include "eng/platform.h"
#include "eng/random.h"
#include "eng/ui.h"
#include "game/battle/BulletScript.h"
#include "game/content/GameResources.h"
#include "game/content/Scenes.h"
#include "game/replay/RunDirector.h"
#include "game/replay/RunFile.h"

namespace {

void refill() {
  auto count = [](const char* tag) { return int(eng::findAllWithTag(tag).size()); };
  auto enemy = eng::Resources::load<eng::Prefab>("Enemy");
  for (int n = count("Enemy"); n < 8; ++n) eng::instantiate(*enemy);
  auto bullet = eng::Resources::load<eng::Prefab>("Proyectile");
  for (int n = count("Proyectile"); n < 40; ++n) {
    auto* b = eng::instantiate(
        *bullet, {eng::Random::range(-2.6f, 2.6f), eng::Random::range(-2.0f, 4.5f), 0});
    b->getComponent<BulletScript>()->bulletSpeed = 5.5f;
  }
  auto star = eng::Resources::load<eng::Prefab>("Star");
  for (int n = count("Star"); n < 3; ++n) eng::instantiate(*star);
}

struct Battle {
  eng::Engine engine{eng::EngineConfig{7, 0.5f}};
  std::shared_ptr<eng::Platform> platform = eng::Platform::create({eng::PlatformMode::Headless});
  std::unique_ptr<eng::Audio> audio = eng::Audio::openSilent();
  std::shared_ptr<RunDirector> director;

  explicit Battle(bool recording) {
    eng::setLogToStderr(false);
    eng::installPhysics(engine);
    platform->install(engine);
    engine.addSystem(std::make_shared<eng::ui::UISystem>());
    eng::Audio::setCurrent(audio.get());
    if (recording) {
      director = std::make_shared<RunDirector>(engine);
      engine.addSystem(director);
    }
    content::registerScenes(engine);
    engine.loadSceneNow(content::kBattleScene);
    step(5);
  }
  ~Battle() { eng::Audio::setCurrent(nullptr); }
  void step(int frames) {
    for (int i = 0; i < frames; ++i) {
      if (director) director->beginFrame(engine);
      engine.frame(1.0 / 60);
    }
  }
};

void busyFrames(benchmark::State& state, bool recording) {
  Battle battle(recording);
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 30 == 0) {
      state.PauseTiming();
      refill();
      state.ResumeTiming();
    }
    battle.step(1);
  }
}

void BM_BusyBattleFrameRecorded(benchmark::State& state) {
  busyFrames(state, true);
}
void BM_BusyBattleFrameUnrecorded(benchmark::State& state) {
  busyFrames(state, false);
}

// The recording's own work in a busy battle: what the app adds to each frame.
void BM_RecordingShareOfAFrame(benchmark::State& state) {
  Battle battle(true);
  refill();
  battle.step(1);
  for (auto _ : state) {
    battle.director->beginFrame(battle.engine);
    battle.director->onInput(battle.engine);
  }
}

// Ten minutes of a player who moves the stick every sixth frame (ten changes a second) and lifts
// the finger every two seconds, without a break: busier than any real run.
void BM_TenMinutesOfRestlessSteering(benchmark::State& state) {
  RunRecord run;
  run.frames = 10 * 60 * 60;
  for (uint32_t f = 0; f < run.frames; f += 6) {
    run.events.push_back({f, RunEvent::Stick, int32_t((f / 6) % 33) - 16});
    if (f % 120 == 0) run.events.push_back({f, RunEvent::Flags, (f / 120) % 2 ? 0 : 12});
  }
  size_t bytes = 0;
  for (auto _ : state) bytes = encodeRun(run).size();
  state.counters["bytes"] = double(bytes);
  state.counters["events"] = double(run.events.size());
}

}  // namespace

BENCHMARK(BM_BusyBattleFrameUnrecorded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyBattleFrameRecorded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordingShareOfAFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TenMinutesOfRestlessSteering)->Unit(benchmark::kMicrosecond);
