// Cost of painting the game's pictures at start-up, by group and all together, and of the
// drawing kit's main operations.
#include <benchmark/benchmark.h>

#include "eng/kit/draw.h"
#include "eng/log.h"
#include "game/content/art/Art.h"

namespace {

using namespace eng::kit;

// Measures drawing work in two ways. Each picture group has a function that requests its pictures
// index by index and returns the sum of their pixel counts; BM_Art runs one such function per
// iteration and reports the sum, while BM_ArtEverything runs all five within a single iteration.
// The remaining benchmarks build their canvas and shape or image before the timed loop and then
// repeat one drawing call on that same canvas, so set-up is not timed and results pile up on top
// of each other.
size_t pixelsOf(const art::Picture& p) {
  // Converting the width first makes the multiplication run in size_t instead of int.
  return size_t(p.pixels.width()) * p.pixels.height();
}

size_t paintPlanes() {
  size_t n = 0;
  for (int i = 0; i < art::kPlaneModels; ++i) n += pixelsOf(art::plane(i));
  return n;
}

size_t paintBosses() {
  size_t n = 0;
  // Bosses and sub-bosses are numbered from 1, so the loops include the upper bound; planes and
  // backgrounds count from 0 and stop before it.
  for (int i = 1; i <= art::kBosses; ++i) n += pixelsOf(art::boss(i));
  for (int i = 1; i <= art::kSubBosses; ++i) n += pixelsOf(art::subBoss(i));
  return n;
}

size_t paintBackgrounds() {
  size_t n = 0;
  for (int i = 0; i < art::kBackgrounds; ++i) n += pixelsOf(art::background(i));
  return n + pixelsOf(art::menuBackground());
}

size_t paintSmall() {
  size_t n = 0;
  for (int i = 0; i < art::kBulletTypes; ++i) n += pixelsOf(art::bullet(i));
  for (int i = 0; i < art::kEnemyBulletLevels; ++i) n += pixelsOf(art::enemyBullet(i));
  for (int i = 1; i <= art::kPowerUpKinds; ++i) n += pixelsOf(art::powerUp(i));
  for (int i = 0; i < art::kExplosionFrames; ++i) n += pixelsOf(art::explosionFrame(i));
  n += pixelsOf(art::bigBullet()) + pixelsOf(art::star()) + pixelsOf(art::starIcon()) +
       pixelsOf(art::shieldBubble());
  return n;
}

size_t paintInterface() {
  size_t n = 0;
  for (int i = 0; i < art::kTrophies; ++i) n += pixelsOf(art::trophy(i));
  // Goes through both states of each icon and of the chest, adding six pictures in all.
  for (bool on : {true, false})
    n += pixelsOf(art::soundIcon(on)) + pixelsOf(art::musicIcon(on)) + pixelsOf(art::chest(on));
  n += pixelsOf(art::joystickBase()) + pixelsOf(art::joystickHandle()) +
       pixelsOf(art::buttonFrame()) + pixelsOf(art::panelFrame()) + pixelsOf(art::pauseIcon()) +
       pixelsOf(art::lockIcon()) + pixelsOf(art::arrowLeft()) + pixelsOf(art::arrowRight()) +
       pixelsOf(art::appIcon(192));
  return n;
}

// The group function is a template argument, so one body serves every group and each instance can
// be registered under its own name.
template <size_t (*Paint)()>
void BM_Art(benchmark::State& state) {
  // Declared outside the loop so that the last iteration's count is still there for the counter.
  size_t px = 0;
  for (auto _ : state) benchmark::DoNotOptimize(px = Paint());
  // This is the pixel count of one pass, not a rate: 2,500,000 pixels are reported as 2.5.
  state.counters["Mpx"] = double(px) / 1e6;
}
BENCHMARK(BM_Art<paintPlanes>)->Name("Art/planes")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Art<paintBosses>)->Name("Art/bosses")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Art<paintBackgrounds>)->Name("Art/backgrounds")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Art<paintSmall>)->Name("Art/shots_pickups_explosion")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Art<paintInterface>)->Name("Art/interface")->Unit(benchmark::kMillisecond);

// Everything the game paints when it starts.
void BM_ArtEverything(benchmark::State& state) {
  for (auto _ : state) {
    size_t px =
        paintPlanes() + paintBosses() + paintBackgrounds() + paintSmall() + paintInterface();
    benchmark::DoNotOptimize(px);
  }
}
BENCHMARK(BM_ArtEverything)->Name("Art/everything")->Unit(benchmark::kMillisecond);

// Kit primitives on a 512 x 512 canvas.
void BM_FillCircle(benchmark::State& state) {
  Canvas c(512, 512);
  Path p = Path().circle({256, 256}, 200);
  for (auto _ : state) c.fill(p, eng::Color(1, 0, 0, 0.5f));
  // Counts pixels as items, using the circle's area: 3.14159 * 200 * 200 is cut to 125663 per
  // iteration, so the reported item rate reads as pixels filled per second.
  state.SetItemsProcessed(state.iterations() * int64_t(3.14159 * 200 * 200));
}
BENCHMARK(BM_FillCircle)->Unit(benchmark::kMicrosecond);

void BM_FillGradientPolygon(benchmark::State& state) {
  Canvas c(512, 512);
  Path p = Path().star({256, 256}, 7, 250, 110);
  // The gradient shares the star's centre and its 250 extent, so the colour changes across the
  // whole shape.
  Paint g = Paint::radial({256, 256}, 250, eng::Color(1, 1, 1), eng::Color(0, 0, 1));
  for (auto _ : state) c.fill(p, g);
}
BENCHMARK(BM_FillGradientPolygon)->Unit(benchmark::kMicrosecond);

void BM_StrokeCurve(benchmark::State& state) {
  Canvas c(512, 512);
  Path p = Path().smoothLine({{20, 20}, {200, 400}, {300, 100}, {490, 480}});
  for (auto _ : state) c.stroke(p, {8}, eng::Color(0, 1, 0));
}
BENCHMARK(BM_StrokeCurve)->Unit(benchmark::kMicrosecond);

void BM_Glow(benchmark::State& state) {
  Canvas c(512, 512);
  Path p = Path().circle({256, 256}, 60);
  for (auto _ : state) c.glow(p, eng::Color(1, 0.8f, 0.2f), 40);
}
BENCHMARK(BM_Glow)->Unit(benchmark::kMicrosecond);

void BM_DrawImageScaled(benchmark::State& state) {
  eng::PixelBuffer img(128, 128, {200, 100, 50, 255});
  Canvas c(512, 512);
  // Scaling 128 pixels by 4 gives 512, the full width and height of the canvas.
  for (auto _ : state) c.drawImage(img, Transform::scale(4));
}
BENCHMARK(BM_DrawImageScaled)->Unit(benchmark::kMicrosecond);

}  // namespace
