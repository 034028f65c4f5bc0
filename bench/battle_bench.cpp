// One frame of a busy battle, headless: eight enemies, a screen full of bullets, pickups and stars.
#include <benchmark/benchmark.h>

#include "eng/audio.h"
#include "eng/engine.h"
#include "eng/physics.h"
#include "eng/platform.h"
#include "eng/ui.h"
#include "game/battle/BulletScript.h"
#include "game/content/GameResources.h"
#include "game/content/Scenes.h"

namespace {

// Times single engine frames of the battle scene while keeping its population near a fixed size.
// This function counts the live objects of each tag and creates only the shortfall, so it can be
// called again and again; the benchmark does so with the clock paused. Physics, platform, UI and
// silent audio are all set up before the scene is loaded.
void refill(int enemies, int bullets, int pickups, int stars) {
  auto count = [](const char* tag) { return int(eng::findAllWithTag(tag).size()); };
  auto enemy = eng::Resources::load<eng::Prefab>("Enemy");
  for (int n = count("Enemy"); n < enemies; ++n) eng::instantiate(*enemy);
  auto bullet = eng::Resources::load<eng::Prefab>("Proyectile");
  for (int n = count("Proyectile"); n < bullets; ++n) {
    auto* b = eng::instantiate(
        *bullet, {eng::Random::range(-2.6f, 2.6f), eng::Random::range(-2.0f, 4.5f), 0});
    // Replaces the speed the prefab came with; the prefab must carry a BulletScript, as the result
    // is used without a check.
    b->getComponent<BulletScript>()->bulletSpeed = 5.5f;
  }
  const char* kinds[] = {"power1_pref", "power2_pref", "power3_pref", "power4_pref"};
  // Starting at the current count also picks the kind: with one pickup left and four wanted, n
  // runs 1, 2, 3 and creates power2, power3 and power4.
  for (int n = count("tagpower"); n < pickups; ++n)
    eng::instantiate(*eng::Resources::load<eng::Prefab>(kinds[n % 4]),
                     {eng::Random::range(-2.5f, 2.5f), 3, 0});
  auto star = eng::Resources::load<eng::Prefab>("Star");
  for (int n = count("Star"); n < stars; ++n) eng::instantiate(*star);
}

void BM_BusyBattleFrame(benchmark::State& state) {
  eng::setLogToStderr(false);
  eng::Engine engine(eng::EngineConfig{7, 0.5f});
  auto platform = eng::Platform::create({eng::PlatformMode::Headless});
  eng::installPhysics(engine);
  platform->install(engine);
  engine.addSystem(std::make_shared<eng::ui::UISystem>());
  auto audio = eng::Audio::openSilent();
  eng::Audio::setCurrent(audio.get());
  content::registerScenes(engine);
  engine.loadSceneNow(content::kBattleScene);
  engine.run(5, 1.0 / 60);
  int frame = 0;
  for (auto _ : state) {
    // The counter starts at 0, so the first timed frame already has a full battle; later top-ups
    // come at frames 30, 60 and so on.
    if (frame++ % 30 == 0) {
      state.PauseTiming();
      refill(8, 40, 4, 3);
      state.ResumeTiming();
    }
    engine.frame(1.0 / 60);
  }
  state.counters["objects"] = double(engine.scene().behaviourCount());
  eng::Audio::setCurrent(nullptr);
}

}  // namespace

BENCHMARK(BM_BusyBattleFrame)->Unit(benchmark::kMicrosecond);
