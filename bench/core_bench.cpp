// Engine cost per frame: many behaviours, many running routines.
#include <benchmark/benchmark.h>

#include "eng/engine.h"

namespace {

// Fills a scene with n objects, n being the benchmark's argument, and times either whole frames or
// a lookup by component type. Spinner changes its transform in both the frame and the fixed
// update, Pulser does its work in an endless routine, and Target is empty and exists only to be
// found.
class Spinner : public eng::Script<Spinner> {
 public:
  void update() override { transform().rotate(1.0f); }
  void fixedUpdate() override {
    transform().setLocalPosition(transform().localPosition() + eng::Vec3{0.001f, 0, 0});
  }
};

class Pulser : public eng::Script<Pulser> {
 public:
  int ticks = 0;
  void start() override { startRoutine(Loop()); }
  eng::Routine Loop() {
    for (;;) {
      // Suspending here is what lets the endless loop hand control back; at 60 frames a second the
      // wait spans about six frames, so in most frames a routine is just waiting.
      co_await eng::WaitSeconds{0.1f};
      ++ticks;
    }
  }
};

template <class B>
void frameWith(benchmark::State& state) {
  eng::setLogToStderr(false);
  eng::Engine engine;
  const int n = int(state.range(0));
  engine.registerScene(0, "bench", [n](eng::Scene& s) {
    for (int i = 0; i < n; ++i) s.createObject("o" + std::to_string(i)).addComponent<B>();
  });
  engine.loadSceneNow(0);
  // One untimed frame keeps first-frame work out of the measurement.
  engine.frame(1.0 / 60);
  for (auto _ : state) engine.frame(1.0 / 60);
  state.counters["objects"] = n;
  state.counters["routines"] = double(engine.scene().routineCount());
}

void BM_FrameBehaviours(benchmark::State& s) {
  frameWith<Spinner>(s);
}
void BM_FrameRoutines(benchmark::State& s) {
  frameWith<Pulser>(s);
}

class Target : public eng::Script<Target> {};

// A search for a few components in a scene of many: the pilot's kind of lookup, every frame.
void BM_FindObjectsOfType(benchmark::State& state) {
  eng::setLogToStderr(false);
  eng::Engine engine;
  const int n = int(state.range(0));
  engine.registerScene(0, "bench", [n](eng::Scene& s) {
    for (int i = 0; i < n; ++i) {
      auto& o = s.createObject("o" + std::to_string(i));
      o.addComponent<Spinner>();
      o.addComponent<Pulser>();
      // With 1000 objects this marks 0, 200, 400, 600 and 800, so the search should find five.
      if (i % 200 == 0) o.addComponent<Target>();
    }
  });
  engine.loadSceneNow(0);
  size_t found = 0;
  for (auto _ : state) {
    auto v = engine.scene().findObjectsOfType<Target>();
    found = v.size();
    benchmark::DoNotOptimize(v.data());
  }
  state.counters["components"] = 2.0 * n;
  state.counters["found"] = double(found);
}

}  // namespace

BENCHMARK(BM_FindObjectsOfType)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameBehaviours)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);
