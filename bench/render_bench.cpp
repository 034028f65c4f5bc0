// Drawing cost per frame with SDL's software renderer (no window, no GPU): the battle's worst case
// is a screen full of bullets with trails, planes and stars.
#include <benchmark/benchmark.h>

#include <cmath>

#include "eng/animation.h"
#include "eng/engine.h"
#include "eng/graphics.h"
#include "eng/render.h"

namespace {

// Flies up the screen and wraps around, turning if asked, so trails keep laying points.
class Flier : public eng::Script<Flier> {
 public:
  // Both are rates per second, because update() multiplies them by the frame time.
  float speed = 4, spin = 0;
  void update() override {
    eng::Vec3 p = transform().localPosition();
    p.y += speed * eng::Time::deltaTime();
    // Only the top edge is checked, so wrapping relies on a positive speed; any overshoot is
    // dropped.
    if (p.y > 5.5f) p.y = -5.5f;
    transform().setLocalPosition(p);
    transform().rotate(spin * eng::Time::deltaTime());
  }
};

std::shared_ptr<eng::Sprite> roundSprite(int size) {
  eng::PixelBuffer px(size, size);
  float r = size / 2.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Measures from the pixel's centre, hence the 0.5. For size 24, r is 12: pixel (0, 12) lies
      // about 11.5 away and is painted, while corner (0, 0) lies about 16.3 away and is left as it
      // was.
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      if (d < r) px.at(x, y) = {255, 220, 60, 255};
    }
  return eng::Sprite::create(std::move(px), 100);
}

void drawFrames(benchmark::State& state, bool trails, float spin) {
  eng::setLogToStderr(false);
  eng::Engine engine;
  auto render = eng::RenderSystem::offscreen(540, 960);
  // Trails advance in the animate phase, which needs this system.
  engine.addSystem(std::make_shared<eng::AnimationSystem>());
  engine.addSystem(render);
  const int n = int(state.range(0));
  auto sprite = roundSprite(24);
  auto trailMat = eng::Material::create("yellowMaterial", eng::MaterialKind::Tint, {1, 1, 0, 1});
  // Captures by reference, which holds because the scene is loaded while these locals are still
  // alive.
  engine.registerScene(0, "bench", [&](eng::Scene& s) {
    auto& cam = s.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<eng::Camera>();
    for (int i = 0; i < n; ++i) {
      auto& o = s.createObject("bullet");
      // Lays out 25 columns from -2.5 to 2.5 while y climbs steadily with i: for n = 500 it goes
      // from -5 to 4.98.
      o.transform().setLocalPosition(
          {-2.5f + 5.0f * float(i % 25) / 24, -5 + 10.0f * float(i) / n, 0});
      // Spreads the sprites over sorting orders 0, 1 and 2.
      o.addComponent<eng::SpriteRenderer>(sprite)->setSortingOrder(i % 3);
      auto* f = o.addComponent<Flier>();
      // Speeds run from 2 to 8, so neighbours drift apart instead of moving as a block.
      f->speed = 2 + float(i % 7);
      f->spin = spin;
      if (trails) {
        auto* t = o.addComponent<eng::TrailRenderer>();
        t->setMaterial(trailMat);
        t->setTime(0.3f);
        t->setStartWidth(0.1f);
      }
    }
  });
  engine.loadSceneNow(0);
  engine.run(30);  // trails fill up
  for (auto _ : state) engine.frame(1.0 / 60);
  // These counters describe the last frame drawn, not a total over the run.
  state.counters["sprites"] = render->lastFrameStats().sprites;
  state.counters["trails"] = render->lastFrameStats().trails;
}

void BM_DrawSprites(benchmark::State& s) {
  drawFrames(s, false, 0);
}
void BM_DrawSpritesWithTrails(benchmark::State& s) {
  drawFrames(s, true, 0);
}
void BM_DrawTurningSpritesWithTrails(benchmark::State& s) {
  // A spin of 90 per second adds 1.5 to the rotation in each 1/60 second frame.
  drawFrames(s, true, 90);
}

}  // namespace

BENCHMARK(BM_DrawSprites)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawSpritesWithTrails)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTurningSpritesWithTrails)->Arg(500)->Unit(benchmark::kMillisecond);
