// One physics step with 300 bodies: the battle's worst case is a screen full of bullets and
// planes, all with velocities set every step.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "eng/engine.h"
#include "eng/physics.h"

namespace {

constexpr int kBodies = 300;

struct Arena {
  eng::Engine engine;
  eng::PhysicsSystem* physics;
  std::vector<eng::Rigidbody2D*> bodies;

  Arena() {
    eng::setLogToStderr(false);
    physics = static_cast<eng::PhysicsSystem*>(&eng::installPhysics(engine));
    engine.registerScene(0, "bench", [](eng::Scene&) {});
    engine.loadSceneNow(0);
  }
  void wall(eng::Vec2 at, eng::Vec2 size) {
    auto& o = engine.scene().createObject("wall");
    o.transform().setPosition({at.x, at.y, 0});
    o.addComponent<eng::BoxCollider2D>(size);
  }
  eng::Rigidbody2D& body(eng::Vec2 at, eng::Vec2 size, bool trigger) {
    auto& o = engine.scene().createObject("body");
    o.transform().setPosition({at.x, at.y, 0});
    auto* rb = o.addComponent<eng::Rigidbody2D>();
    o.addComponent<eng::BoxCollider2D>(size)->setTrigger(trigger);
    bodies.push_back(rb);
    return *rb;
  }
  void step() { physics->onFixedStep(engine, eng::Time::kFixedDeltaTime); }
};

// Bullets and planes crossing a 6 x 10 screen: no gravity, velocities and wrap-around teleports
// written every step as the behaviours do, many overlaps and trigger contacts.
void BM_PhysicsStepBattle(benchmark::State& state) {
  Arena a;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(-3, 3), y(-5, 5), speed(-6, 6);
  std::vector<eng::Vec2> velocity;
  for (int i = 0; i < kBodies; ++i) {
    bool bullet = i % 3 != 0;
    auto& rb =
        a.body({x(rng), y(rng)}, bullet ? eng::Vec2{0.15f, 0.4f} : eng::Vec2{0.8f, 0.8f}, bullet);
    rb.setGravityScale(0);
    rb.setConstraints(eng::RigidbodyConstraints::FreezeRotation);
    velocity.push_back({speed(rng) * 0.3f, speed(rng)});
  }
  a.step();
  for (auto _ : state) {
    for (int i = 0; i < kBodies; ++i) {
      auto* rb = a.bodies[i];
      rb->setVelocity(velocity[i]);
      eng::Vec2 p = rb->position();
      if (p.y > 5 || p.y < -5 || p.x > 3 || p.x < -3)
        rb->transform().setPosition({x(rng), p.y > 0 ? -5.0f : 5.0f, 0});
    }
    a.step();
  }
  state.counters["bodies"] = kBodies;
  state.counters["Box2D bodies"] = a.physics->bodyCount();
}
BENCHMARK(BM_PhysicsStepBattle)->Unit(benchmark::kMicrosecond);

// 300 boxes at rest in a bin: every body in contact with its neighbours, the solver's worst case.
void BM_PhysicsStepPile(benchmark::State& state) {
  Arena a;
  a.wall({0, -0.5f}, {12, 1});
  a.wall({-6.5f, 8}, {1, 18});
  a.wall({6.5f, 8}, {1, 18});
  for (int i = 0; i < kBodies; ++i)
    a.body({-5.5f + float(i % 20) * 0.55f, 0.3f + float(i / 20) * 0.55f}, {0.5f, 0.5f}, false);
  for (int i = 0; i < 200; ++i) a.step();  // let it settle
  for (auto _ : state) a.step();
  state.counters["bodies"] = kBodies;
}
BENCHMARK(BM_PhysicsStepPile)->Unit(benchmark::kMicrosecond);

}  // namespace
