// The game makes its sounds while it starts: all of them together should take about 100 ms.
// BM_AllSounds runs them one after another on one core (as a browser without threads would),
// BM_AllSoundsParallel as the game does where threads exist.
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

// The same work spread over the machine's cores, as the game does it.
void BM_AllSoundsParallel(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(sound::generateAll().data());
}
BENCHMARK(BM_AllSoundsParallel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sound(benchmark::State& state) {
  const auto& e = sound::allSounds()[size_t(state.range(0))];
  state.SetLabel(e.name);
  for (auto _ : state) benchmark::DoNotOptimize(e.make().samples.data());
}
BENCHMARK(BM_Sound)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);

}  // namespace
