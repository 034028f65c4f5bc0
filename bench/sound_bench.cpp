// Generating the game's sounds happens while the game starts; all of them together should stay
// around 100 ms.
#include <benchmark/benchmark.h>

#include "game/content/sound/Sounds.h"

namespace {

void BM_AllSounds(benchmark::State& state) {
  for (auto _ : state) {
    size_t samples = 0;
    for (const auto& e : sound::allSounds()) samples += e.make().samples.size();
    benchmark::DoNotOptimize(samples);
  }
}
BENCHMARK(BM_AllSounds)->Unit(benchmark::kMillisecond);

void BM_Sound(benchmark::State& state) {
  const auto& e = sound::allSounds()[size_t(state.range(0))];
  state.SetLabel(e.name);
  for (auto _ : state) benchmark::DoNotOptimize(e.make().samples.data());
}
BENCHMARK(BM_Sound)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);

}  // namespace
