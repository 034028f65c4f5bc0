// Battle backgrounds and the menu's sky. A battle background scrolls by stacking two copies, so
// each one must join its own top to its bottom: noise is periodic over the height and every shape
// near an edge is drawn again one height away.
//
// These are painted in pixels (540 x 960, 96 per unit) rather than units.
#include <cmath>
#include <functional>
#include <vector>

#include "game/content/art/Shading.h"

namespace art {

namespace {

using eng::kit::Blend;
using eng::kit::FillRule;
using eng::kit::kPi;
using eng::kit::mix;
using eng::kit::Noise;
using eng::kit::Rng;
using eng::kit::shade;
using eng::kit::tint;
using eng::kit::Transform;
using eng::kit::withAlpha;

// Seamless tiling depends on H: it is a whole multiple of the field steps (4 and 8), the city's
// 160-pixel blocks, and the 16 and 12 pixel steps of the canyon and ice outlines. Another height
// needs those checked again.
constexpr int W = 540, H = 960;
constexpr float kPpu = 96;  // 540 px = 5.625 units, 960 px = 10 units

// Clamping comes before the cast because mixed and shaded colours can pass 1, and a float outside
// the byte's range has no defined conversion. Adding 0.5 rounds to nearest: 0.5 becomes 128.
eng::Rgba8 toRgba(Color c) {
  auto b = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Evaluates fn at every step-th pixel and stretches the result over the picture. Smooth fields
// (water, sand, clouds) lose nothing at a quarter of the resolution and cost a sixteenth. The
// grid has one wrapped row beyond each edge, so a field periodic over H stays seamless.
// The rows are made as the canvas draws them (a canvas that paints in slices makes them a few at
// a time), so fn holds what it reads by value.
void field(Canvas& c, int step, std::function<Color(float x, float y)> fn) {
  int w = W / step, h = H / step;
  c.drawImage(
      w + 2, h + 2,
      [w, h, step, fn = std::move(fn)](int row, eng::Rgba8* out) {
        int j = row - 1, wj = (j + h) % h;
        for (int i = -1; i <= w; ++i) out[i + 1] = toRgba(fn((i + 0.5f) * step, (wj + 0.5f) * step));
      },
      Transform::translate(float(-step), float(-step)) * Transform::scale(float(step)));
}

// Draws fn once for every copy of an element at height y (reaching `extent` above and below)
// that shows on the picture once it is tiled: itself and its neighbours one height away.
template <class Fn>
void wrapped(Canvas& c, float y, float extent, Fn&& fn) {
  // An element at y = 930 with an extent of 80 is drawn at 930 and at -30, while the copy at 1890
  // is skipped. Since fn can run more than once, a generator seeded inside it gives each copy the
  // same details. The extent has to cover shadows and blur too, or a copy is dropped while part of
  // it would still show.
  for (float off : {-float(H), 0.0f, float(H)}) {
    if (y + off + extent < 0 || y + off - extent > H) continue;
    c.save();
    c.translate(0, off);
    fn();
    c.restore();
  }
}

// fbm periodic over the picture's height: `cells` lattice cells per height.
float tiledFbm(const Noise& n, float x, float y, int cells, int octaves, float gain = 0.5f) {
  // With 6 cells, one cell is 160 pixels. Callers may scale or shift x to stretch the pattern or
  // pick another slice of it, but must pass y unscaled, or the noise no longer repeats after H.
  float s = float(cells) / H;
  return n.fbm(x * s, y * s, octaves, gain, 0, cells);
}

// An irregular round outline: radius r around `at`, its rim wobbled by noise.
Path blobShape(Vec2 at, float r, float rough, uint32_t seed, int points = 20) {
  Noise n(seed);
  std::vector<Vec2> pts;
  for (int i = 0; i < points; ++i) {
    float a = i * 2 * kPi / points;
    // The noise repeats after points * 0.6 cells, 12 for the default 20 points, so the last point
    // leads back to the first without a jump. Noise of 0.5 leaves the radius alone; with rough
    // 0.3, noise of 0.75 gives 1.15 r. The same seed and point count give the same wobble at any
    // radius.
    float m = 1 + rough * (n.fbm(i * 0.6f, 0.5f, 2, 0.5f, int(points * 0.6f + 0.5f), 0) - 0.5f) * 2;
    // The factor 0.85 flattens the outline a little in height.
    pts.push_back({at.x + std::cos(a) * r * m, at.y + std::sin(a) * r * m * 0.85f});
  }
  return Path().smoothPolygon(pts);
}

// Soft clouds high above the ground: white blobs, blurred, with a faint shadow below.
void clouds(Canvas& c, uint32_t seed, int count, float alpha) {
  Rng rng(seed);
  for (int k = 0; k < count; ++k) {
    Vec2 at{rng.range(0, W), rng.range(0, H)};
    float r = rng.range(40, 80);
    // The lowest puff reaches 0.9 r below the centre, and its shadow lies 40 lower with a blur of
    // 20, which the extent of 2 r + 60 covers. Position and size are drawn before the call, so
    // both copies of a cloud match.
    wrapped(c, at.y, r * 2 + 60, [&] {
      Path puff;
      for (int p = 0; p < 4; ++p)
        puff.circle(at + Vec2{(p - 1.5f) * r * 0.55f, (p % 2) * r * 0.25f},
                    r * (0.5f + 0.15f * (p % 3)));
      c.blurFill(puff.transformed(Transform::translate(30, 40)), Color(0, 0, 0, alpha * 0.25f), 20);
      c.blurFill(puff, withAlpha(Color::white(), alpha), 14);
    });
  }
}

// ---- 0: ocean with islands ----
void ocean(Canvas& c) {
  Noise n(3), waves(4);
  field(c, 4, [=](float x, float y) {
    float v = tiledFbm(n, x, y, 6, 4);
    Color deep = mix(hex(0x0a3566), hex(0x176fa6), v);
    // Swell: long crests across the picture, broken up by a second field.
    float w = tiledFbm(waves, x * 0.35f, y, 24, 3);
    float crest = std::max(0.0f, 1 - std::fabs(w - 0.55f) * 10) * tiledFbm(n, x * 2, y, 12, 2);
    return mix(deep, hex(0x8fd8f4), crest * 0.45f);
  });
  // Islands: shallows, surf, beach, jungle.
  struct Isle {
    Vec2 at;
    float r;
  };
  const Isle isles[] = {{{110, 170}, 75}, {{430, 520}, 95}, {{150, 780}, 55}, {{480, 930}, 40}};
  uint32_t seed = 10;
  for (const Isle& isle : isles) {
    ++seed;
    wrapped(c, isle.at.y, isle.r * 2, [&] {
      Path shallow = blobShape(isle.at, isle.r * 1.45f, 0.25f, seed);
      c.blurFill(shallow, withAlpha(hex(0x3fd6d0), 0.6f), 18);
      Path sand = blobShape(isle.at, isle.r, 0.3f, seed);
      c.stroke(sand, {10}, withAlpha(Color::white(), 0.5f));
      c.blurFill(sand, withAlpha(Color::white(), 0.5f), 8);
      c.fill(sand, Paint::linear(isle.at - Vec2{isle.r, isle.r}, isle.at + Vec2{isle.r, isle.r},
                                 hex(0xf4e2a8), hex(0xd6b878)));
      Path grass = blobShape(isle.at + Vec2{-4, -4}, isle.r * 0.75f, 0.35f, seed + 50);
      c.fill(grass, Paint::radial(isle.at + Vec2{-isle.r * 0.3f, -isle.r * 0.3f}, isle.r,
                                  hex(0x5fb04a), hex(0x2f7a34)));
      Rng trees(seed * 7);
      for (int k = 0; k < int(isle.r / 5); ++k) {
        float a = trees.range(0, 2 * kPi), d = trees.range(0, isle.r * 0.6f);
        Vec2 p = isle.at + Vec2{std::cos(a) * d, std::sin(a) * d * 0.8f};
        float tr = trees.range(6, 11);
        c.fill(Path().circle(p + Vec2{3, 4}, tr), Color(0, 0.1f, 0, 0.35f));
        c.fill(Path().circle(p, tr), Paint::radial(p, tr, p - Vec2{tr * 0.4f, tr * 0.4f},
                                                   {{0.0f, hex(0x7fd05a)}, {1.0f, hex(0x1f5a26)}}));
      }
      // A grey rock outcrop.
      Vec2 rock = isle.at + Vec2{isle.r * 0.35f, isle.r * 0.2f};
      Path stone = blobShape(rock, isle.r * 0.18f, 0.3f, seed + 90, 10);
      c.fill(stone,
             Paint::linear(rock - Vec2{10, 10}, rock + Vec2{10, 10}, hex(0xb8b4ac), hex(0x6a665e)));
    });
  }
  // A few boats crossing the sea, heading well off the vertical, each trailing the open V of a
  // wake: a white streak running up or down the picture would read as a shot.
  Rng boats(9);
  for (int k = 0; k < 3; ++k) {
    Vec2 at{boats.range(70, W - 70), boats.range(0, H)};
    // Within about 35 degrees of straight across, one way or the other.
    const float heading = boats.range(-0.6f, 0.6f) + (k % 2 ? kPi : 0);
    wrapped(c, at.y, 90, [&] {
      c.save();
      c.translate(at.x, at.y);
      c.rotate(heading);
      // The wake: two thin arms opening behind the stern, churned water close behind it.
      const Paint fading = Paint::linear({-12, 0}, {-64, 0}, withAlpha(Color::white(), 0.45f),
                                         withAlpha(Color::white(), 0));
      for (float side : {-1.0f, 1.0f})
        c.stroke(Path().moveTo({-12, side * 4}).lineTo({-64, side * 24}), {3}, fading);
      c.blurFill(Path().ellipse({-24, 0}, {14, 4}), withAlpha(Color::white(), 0.4f), 4);
      // The hull: a pointed bow, a square stern and a dark rim, its shadow on the water, a cabin.
      const Path hull = Path().polygon({{16, 0}, {7, -6}, {-13, -6}, {-13, 6}, {7, 6}});
      c.fill(hull.transformed(Transform::translate(1.5f, 2)), Color(0, 0.05f, 0.1f, 0.35f));
      c.fill(hull, hex(0xf2ede0));
      c.stroke(hull, {1.5f}, hex(0x5a4a3a));
      c.fill(Path().rect({-7, -3.5f, 9, 7}), hex(0x2f5f8a));
      c.restore();
    });
  }
  clouds(c, 5, 5, 0.55f);
}

// ---- 1: desert canyon with a river ----
float canyonX(float y) {
  // The centre line makes one whole wave and two whole waves over H, so it has the same position
  // and slope at top and bottom. It strays at most 70 + 35 = 105 pixels from the middle.
  return W * 0.5f + 70 * std::sin(2 * kPi * y / H) + 35 * std::sin(4 * kPi * y / H + 1.3f);
}

void desert(Canvas& c) {
  Noise n(21), dunes(22);
  field(c, 4, [=](float x, float y) {
    float v = tiledFbm(n, x, y, 5, 4);
    float d = tiledFbm(dunes, x * 0.7f, y, 12, 2);
    float ridge = std::pow(std::fabs(std::sin((x * 0.012f + y * 0.004f + d * 6) * kPi)), 6.0f);
    Color sand = mix(hex(0xd08a48), hex(0xeab26a), v);
    return mix(sand, hex(0xf6d090), ridge * 0.4f);
  });
  // The canyon: bands of rock stepping down to the river, built from the periodic centre line.
  auto band = [&](float inner, float outer, float wobble, uint32_t seed) {
    Noise wn(seed);
    std::vector<Vec2> left, right;
    for (int y = -40; y <= H + 40; y += 16) {
      float cx = canyonX(float(y));
      float wl = wobble * (tiledFbm(wn, 10, float(y), 16, 2) - 0.5f);
      float wr = wobble * (tiledFbm(wn, 60, float(y), 16, 2) - 0.5f);
      left.push_back({cx - outer - wl, float(y)});
      right.push_back({cx + outer + wr, float(y)});
    }
    (void)inner;
    std::vector<Vec2> loop(left.begin(), left.end());
    loop.insert(loop.end(), right.rbegin(), right.rend());
    return Path().polygon(loop);
  };
  Path rim = band(0, 150, 60, 31), wall = band(0, 118, 50, 32), floor = band(0, 80, 30, 33),
       river = band(0, 34, 10, 34);
  c.blurFill(rim.transformed(Transform::translate(-10, 0)), Color(0.3f, 0.1f, 0.02f, 0.5f), 14);
  c.fill(rim, hex(0xb0603a));
  c.fill(wall,
         Paint::linear({W * 0.3f, 0}, {W * 0.7f, 0},
                       {{0.0f, hex(0x7a3422)}, {0.5f, hex(0x5a2418)}, {1.0f, hex(0x9a4a2c)}}));
  // Strata lines along the walls.
  for (int k = 1; k < 4; ++k)
    c.stroke(band(0, 118 - k * 10.0f, 40, 40 + k), {2}, withAlpha(hex(0xd08a58), 0.35f));
  c.fill(floor, hex(0x8a5a3a));
  c.blurFill(river, withAlpha(hex(0x2aa0a8), 0.7f), 8);
  c.fill(river,
         Paint::linear({W * 0.35f, 0}, {W * 0.65f, 0},
                       {{0.0f, hex(0x1a6a7a)}, {0.5f, hex(0x3ab8c0)}, {1.0f, hex(0x1a6a7a)}}));
  c.stroke(band(0, 12, 8, 35), {2}, withAlpha(Color::white(), 0.25f));
  // Mesas and boulders on the plateau, and a few cacti.
  Rng rng(8);
  for (int k = 0; k < 40; ++k) {
    Vec2 at{rng.range(0, W), rng.range(0, H)};
    float r = rng.range(10, 34);
    if (std::fabs(at.x - canyonX(at.y)) < 160 + r) continue;
    wrapped(c, at.y, r * 2, [&] {
      Path mesa = blobShape(at, r, 0.35f, 200 + k, 12);
      c.fill(mesa.transformed(Transform::translate(r * 0.35f, r * 0.4f)),
             Color(0.3f, 0.12f, 0.04f, 0.45f));
      c.fill(mesa, Paint::linear(at - Vec2{r, r}, at + Vec2{r, r}, hex(0xd88a54), hex(0x8a4428)));
      c.fill(blobShape(at - Vec2{r * 0.15f, r * 0.15f}, r * 0.6f, 0.3f, 300 + k, 10),
             withAlpha(hex(0xe8a06a), 0.8f));
    });
  }
  for (int k = 0; k < 10; ++k) {
    Vec2 at{rng.range(0, W), rng.range(0, H)};
    if (std::fabs(at.x - canyonX(at.y)) < 170) continue;
    wrapped(c, at.y, 20, [&] {
      c.fill(Path().circle(at + Vec2{3, 4}, 6), Color(0.3f, 0.12f, 0.04f, 0.4f));
      c.fill(Path().circle(at, 6).circle(at + Vec2{-7, 2}, 3.5f).circle(at + Vec2{7, -2}, 3.5f),
             hex(0x4a8a3a));
      c.fill(Path().circle(at - Vec2{1.5f, 1.5f}, 2.5f), hex(0x7ab85a));
    });
  }
}

// ---- 2: a city at night ----
void city(Canvas& c) {
  c.clear(hex(0x14161e));
  const float block = 160;  // 6 rows of blocks per height: the grid wraps exactly
  const float roadW = 26;
  const float cols[] = {0, 180, 360, 540};
  // Roads with lane marks.
  Path roads, marks;
  for (float x : cols) roads.rect({x - roadW / 2, 0, roadW, float(H)});
  for (int r = 0; r <= 6; ++r) roads.rect({0, r * block - roadW / 2, float(W), roadW});
  c.fill(roads, hex(0x2a2c34));
  for (float x : cols)
    for (float y = 0; y < H; y += 32) marks.rect({x - 1, y, 2, 14});
  c.fill(marks, withAlpha(hex(0xe0c060), 0.5f));
  Rng rng(12);
  const Color neon[] = {hex(0xff3ab0), hex(0x3ae8ff), hex(0xffc83a), hex(0x8a5aff)};
  for (int r = 0; r < 6; ++r) {
    for (int k = 0; k + 1 < 4; ++k) {
      float x0 = cols[k] + roadW / 2 + 6, x1 = cols[k + 1] - roadW / 2 - 6;
      float y0 = r * block + roadW / 2 + 6, y1 = (r + 1) * block - roadW / 2 - 6;
      // Each block splits into two to four buildings of different heights.
      int parts = rng.below(2, 5);
      float split = (x1 - x0) / parts;
      for (int p = 0; p < parts; ++p) {
        float bx = x0 + p * split + 3, bw = split - 6;
        float by = y0 + rng.range(0, 20), bh = (y1 - y0) - rng.range(0, 30) - (by - y0);
        float height = rng.range(0.3f, 1);
        bool park = rng.below(0, 9) == 0;
        static const unsigned roofs[] = {0x3a3e4c, 0x4a4e5c, 0x4a4038, 0x38464e, 0x524a48};
        Color roof = mix(hex(roofs[rng.below(0, 5)]), hex(0x5a6070), height * 0.5f);
        Rect rc{bx, by, bw, bh};
        wrapped(c, by + bh / 2, bh + 20, [&] {
          Rng d(uint32_t(bx * 7 + by * 13));
          if (park) {
            c.fill(Path().roundRect(rc, 4), Paint::linear({rc.x, rc.y}, {rc.x + rc.w, rc.y + rc.h},
                                                          hex(0x2a5a30), hex(0x1a3a22)));
            c.stroke(Path()
                         .moveTo({rc.x, rc.y + rc.h * 0.6f})
                         .quadTo({rc.x + rc.w * 0.5f, rc.y + rc.h * 0.2f},
                                 {rc.x + rc.w, rc.y + rc.h * 0.5f}),
                     {3}, hex(0x6a6250));
            for (int t = 0; t < 7; ++t) {
              Vec2 at{d.range(rc.x + 6, rc.x + rc.w - 6), d.range(rc.y + 6, rc.y + rc.h - 6)};
              float r = d.range(4, 8);
              c.fill(Path().circle(at + Vec2{2, 3}, r), Color(0, 0, 0, 0.35f));
              c.fill(Path().circle(at, r),
                     Paint::radial(at - Vec2{r * 0.3f, r * 0.3f}, r, hex(0x4a8a4a), hex(0x1a4a22)));
            }
            lamp(c, rc.center(), 2, hex(0xffd080));
            return;
          }
          // Seen from above and a little to the left, a tall building shows its roof up and left
          // of its base: the walls between face the viewer, with lit windows.
          Vec2 off{6 * height, 9 * height};
          c.fill(Path().rect({rc.x + off.x * 2, rc.y + off.y * 2, rc.w, rc.h}),
                 Color(0, 0, 0, 0.4f));
          Path walls = Path().polygon({{rc.x + rc.w, rc.y},
                                       {rc.x + rc.w + off.x, rc.y + off.y},
                                       {rc.x + rc.w + off.x, rc.y + rc.h + off.y},
                                       {rc.x + off.x, rc.y + rc.h + off.y},
                                       {rc.x, rc.y + rc.h},
                                       {rc.x + rc.w, rc.y + rc.h}});
          c.fill(walls, shade(roof, 0.55f));
          Path lit;
          for (float wx = rc.x + 3; wx < rc.x + rc.w - 2; wx += 5)
            if (d.below(0, 3) > 0)
              lit.rect({wx + off.x * 0.5f, rc.y + rc.h + off.y * 0.35f, 2.2f,
                        std::max(1.0f, off.y * 0.35f)});
          for (float wy = rc.y + 3; wy < rc.y + rc.h - 2; wy += 5)
            if (d.below(0, 3) > 0)
              lit.rect({rc.x + rc.w + off.x * 0.35f, wy + off.y * 0.5f,
                        std::max(1.0f, off.x * 0.35f), 2.2f});
          c.fill(lit, withAlpha(hex(0xffe09a), 0.85f));
          c.fill(Path().rect(rc), Paint::linear({rc.x, rc.y}, {rc.x + rc.w, rc.y + rc.h},
                                                tint(roof, 0.15f), shade(roof, 0.85f)));
          c.stroke(Path().rect({rc.x + 1.5f, rc.y + 1.5f, rc.w - 3, rc.h - 3}), {2},
                   withAlpha(tint(roof, 0.3f), 0.8f));
          // Roof clutter: vents, sometimes a neon sign, a skylight or a helipad.
          for (int v = 0; v < 3; ++v) {
            Vec2 at{d.range(rc.x + 8, rc.x + rc.w - 14), d.range(rc.y + 8, rc.y + rc.h - 14)};
            c.fill(Path().rect({at.x + 1.5f, at.y + 2, 8, 6}), Color(0, 0, 0, 0.3f));
            c.fill(Path().rect({at.x, at.y, 8, 6}), tint(roof, 0.2f));
          }
          int feature = d.below(0, 3);
          if (feature == 0) {
            Color col = neon[d.below(0, 4)];
            Path sign = Path().roundRect({rc.x + 6, rc.y + rc.h - 12, rc.w - 12, 5}, 2.5f);
            c.glow(sign, col, 10, 1.2f);
            c.fill(sign, tint(col, 0.5f));
          } else if (feature == 1 && rc.w > 30) {
            Rect sky{rc.x + rc.w * 0.25f, rc.y + rc.h * 0.3f, rc.w * 0.5f, rc.h * 0.25f};
            c.fill(Path().rect(sky), withAlpha(hex(0x9ad8ff), 0.5f));
            c.glow(Path().rect(sky), hex(0x6ab8ff), 6, 0.6f);
          }
          if (height > 0.85f && rc.w > 45 && rc.h > 45) {
            Vec2 m = rc.center();
            c.stroke(Path().circle(m, 14), {2.5f}, withAlpha(hex(0xf0d040), 0.8f));
            c.fill(Path()
                       .rect({m.x - 6, m.y - 1.5f, 12, 3})
                       .rect({m.x - 6, m.y - 8, 3, 16})
                       .rect({m.x + 3, m.y - 8, 3, 16}),
                   hex(0xf0d040));
            lamp(c, {rc.x + 4, rc.y + 4}, 2, hex(0xff3030));
          }
        });
      }
    }
  }
  // Street lights along the roads and cars with head and tail lights.
  Path lights;
  for (float x : cols)
    for (float y = 20; y < H; y += 80)
      lights.circle({x - roadW / 2 + 2, y}, 2).circle({x + roadW / 2 - 2, y + 40}, 2);
  c.glow(lights, hex(0xffa040), 8, 1.2f);
  c.fill(lights, hex(0xffe0a0));
  for (int k = 0; k < 18; ++k) {
    bool vertical = rng.below(0, 3) > 0;
    Vec2 at =
        vertical
            ? Vec2{cols[rng.below(0, 4)] + (rng.below(0, 2) ? 6.0f : -6.0f), rng.range(0, H)}
            : Vec2{rng.range(0, W), rng.below(0, 6) * block + (rng.below(0, 2) ? 6.0f : -6.0f)};
    wrapped(c, at.y, 20, [&] {
      c.save();
      c.translate(at.x, at.y);
      if (!vertical) c.rotate(kPi / 2);
      bool up = at.x > 0 && int(at.x) % 2 == 0;
      Color body = neon[k % 4];
      c.fill(Path().roundRect({-3.5f, -6, 7, 12}, 2), shade(body, 0.7f));
      Path head = Path().circle({-2, up ? -6.0f : 6.0f}, 1.5f).circle({2, up ? -6.0f : 6.0f}, 1.5f);
      Path tail = Path().circle({-2, up ? 6.0f : -6.0f}, 1.2f).circle({2, up ? 6.0f : -6.0f}, 1.2f);
      c.glow(head, hex(0xfff0c0), 5, 1.3f);
      c.fill(head, Color::white());
      c.glow(tail, hex(0xff2020), 4, 1.2f);
      c.restore();
    });
  }
  // Haze of light over the streets.
  Noise n(41);
  field(c, 8, [=](float x, float y) {
    float v = tiledFbm(n, x, y, 4, 3);
    return Color(0.45f, 0.25f, 0.6f, std::max(0.0f, v - 0.5f) * 0.35f);
  });
}

// ---- 3: arctic sea with ice floes ----
void arctic(Canvas& c) {
  Noise n(51);
  field(c, 4, [=](float x, float y) {
    float v = tiledFbm(n, x, y, 6, 4);
    return mix(hex(0x0c2f4a), hex(0x1f5a7a), v);
  });
  // Shelf ice along both sides, its edge ragged but periodic.
  Noise edge(52);
  for (int side = 0; side < 2; ++side) {
    std::vector<Vec2> pts;
    for (int y = -40; y <= H + 40; y += 12) {
      float e = 90 + 70 * tiledFbm(edge, side * 300.0f, float(y), 12, 3);
      pts.push_back({side == 0 ? e : W - e, float(y)});
    }
    float outer = side == 0 ? -10.0f : W + 10.0f;
    pts.push_back({outer, H + 40.0f});
    pts.push_back({outer, -40.0f});
    Path shelf = Path().polygon(pts);
    c.blurFill(shelf, withAlpha(hex(0x7ad0f0), 0.5f), 16);
    c.fill(shelf,
           Paint::linear({side == 0 ? 0.0f : float(W), 0}, {side == 0 ? 200.0f : W - 200.0f, 0},
                         hex(0xf2f8ff), hex(0xb8d8ee)));
    c.stroke(shelf.transformed(Transform::translate(side == 0 ? -4.0f : 4.0f, 0)), {5},
             withAlpha(hex(0x5aa8d0), 0.6f));
  }
  // Floes drifting in the channel, lit from the upper left.
  Rng rng(53);
  for (int k = 0; k < 22; ++k) {
    Vec2 at{rng.range(120, W - 120), rng.range(0, H)};
    float r = rng.range(14, 44);
    wrapped(c, at.y, r * 2, [&] {
      Path floe = blobShape(at, r, 0.4f, 500 + k, 9);
      c.fill(floe.transformed(Transform::translate(0, r * 0.25f)), withAlpha(hex(0x0a2a40), 0.5f));
      c.blurFill(floe, withAlpha(hex(0x8ae0ff), 0.35f), 8);
      c.fill(floe, Paint::linear(at - Vec2{r, r}, at + Vec2{r, r}, hex(0xffffff), hex(0xa8cce4)));
      c.fill(blobShape(at - Vec2{r * 0.2f, r * 0.2f}, r * 0.55f, 0.3f, 600 + k, 8),
             withAlpha(Color::white(), 0.5f));
    });
  }
  // Cracks across the shelves.
  Path cracks;
  for (int k = 0; k < 12; ++k) {
    float x = k % 2 ? rng.range(10, 80) : rng.range(W - 80, W - 10), y = rng.range(0, H);
    cracks.moveTo({x, y})
        .lineTo({x + rng.range(-30, 30), y + rng.range(10, 40)})
        .lineTo({x + rng.range(-30, 30), y + rng.range(40, 70)});
  }
  c.stroke(cracks, {1.5f}, withAlpha(hex(0x6a9ac0), 0.7f));
  // Drifting snow.
  Path snow;
  for (int k = 0; k < 160; ++k) snow.circle({rng.range(0, W), rng.range(0, H)}, rng.range(0.8f, 2));
  c.fill(snow, withAlpha(Color::white(), 0.7f));
}

// ---- 4: deep space with a nebula ----
void nebula(Canvas& c) {
  Noise a(61), b(62), d(63);
  field(c, 4, [=](float x, float y) {
    float u = tiledFbm(a, x, y, 4, 5, 0.55f);
    float v = tiledFbm(b, x + 500, y, 5, 5, 0.55f);
    float dust = tiledFbm(d, x, y, 10, 3);
    Color base = mix(hex(0x04050e), hex(0x0e0a26), y / H * 0 + u * 0.6f);
    float pink = std::pow(std::max(0.0f, u - 0.45f) * 2.6f, 1.6f);
    float teal = std::pow(std::max(0.0f, v - 0.5f) * 2.8f, 1.6f);
    Color col = mix(base, hex(0xc03a9a), std::min(1.0f, pink * 0.8f));
    col = mix(col, hex(0x2ab0c8), std::min(1.0f, teal * 0.7f));
    return shade(col, 0.65f + dust * 0.6f);
  });
  Rng rng(64);
  Path small, medium;
  for (int k = 0; k < 260; ++k)
    small.circle({rng.range(0, W), rng.range(0, H)}, rng.range(0.5f, 1.3f));
  c.fill(small, withAlpha(Color::white(), 0.8f));
  for (int k = 0; k < 30; ++k) {
    Vec2 at{rng.range(0, W), rng.range(0, H)};
    Color col = k % 3 == 0 ? hex(0xffd8a0) : (k % 3 == 1 ? hex(0xa0d0ff) : Color::white());
    wrapped(c, at.y, 30, [&] {
      float r = rng.range(1.5f, 2.6f);
      c.glow(Path().circle(at, r), col, r * 3, 1.2f);
      c.fill(Path().circle(at, r), Color::white());
      if (k % 4 == 0) {
        Path glint = Path().star(at, 4, r * 7, r * 0.4f);
        c.fill(glint, withAlpha(col, 0.7f));
      }
    });
  }
  // A ringed planet and a small moon, well inside the picture so no seam crosses them.
  Vec2 p{390, 330};
  float r = 78;
  Path ringBack = Path().ellipse(p, {150, 34});
  Path ringHole = Path().ellipse(p, {104, 20});
  c.save();
  c.concat(Transform::translate(p.x, p.y) * Transform::rotate(-0.3f) *
           Transform::translate(-p.x, -p.y));
  c.fill(Path(ringBack).add(ringHole), withAlpha(hex(0xd8c0a0), 0.55f), FillRule::EvenOdd);
  c.restore();
  Path planet = Path().circle(p, r);
  c.glow(planet, withAlpha(hex(0x5aa0ff), 0.6f), 20, 1);
  c.fill(planet,
         Paint::radial(p, r, p - Vec2{r * 0.4f, r * 0.4f},
                       {{0.0f, hex(0x9ad8ff)}, {0.5f, hex(0x3a6ac0)}, {1.0f, hex(0x101a3a)}}));
  within(c, planet, [&] {
    for (int k = 0; k < 5; ++k)
      c.stroke(Path().ellipse(p + Vec2{0, -50.0f + k * 25}, {r * 1.3f, 6}), {5},
               withAlpha(hex(0xc8e8ff), 0.18f));
    // Night side.
    c.fill(Path().circle(p + Vec2{r * 0.55f, r * 0.55f}, r * 1.1f),
           withAlpha(hex(0x02030a), 0.55f));
  });
  // The front half of the ring passes over the planet.
  c.save();
  c.concat(Transform::translate(p.x, p.y) * Transform::rotate(-0.3f) *
           Transform::translate(-p.x, -p.y));
  c.clip(Path().rect({p.x - 200, p.y, 400, 100}));
  c.fill(Path(ringBack).add(ringHole), withAlpha(hex(0xe8d0b0), 0.8f), FillRule::EvenOdd);
  c.restore();
  Vec2 moon{120, 700};
  c.fill(Path().circle(moon, 26), Paint::radial(moon, 26, moon - Vec2{10, 10},
                                                {{0.0f, hex(0xd8d0c8)}, {1.0f, hex(0x3a3634)}}));
  c.fill(Path().circle(moon + Vec2{-6, 4}, 5).circle(moon + Vec2{8, -8}, 3.5f),
         withAlpha(hex(0x2a2624), 0.5f));
}

Picture paintBackground(int i, int divisor) {
  // The order is the index that callers pass, so moving an entry changes the background they get.
  // kBackgrounds must grow together with this list: an entry left out would be a null pointer.
  static void (*const painters[kBackgrounds])(Canvas&) = {ocean, desert, city, arctic, nebula};
  int b = checkedIndex("Background", i, 0, kBackgrounds - 1);
  Canvas c(W / divisor, H / divisor);
  c.clear(Color::black());
  // The painters work in the full picture's pixels; strokes and blurs scale with the canvas.
  c.scale(1.0f / float(divisor));
  painters[b](c);
  // Dividing the pixels per unit along with the canvas keeps the size in the world: 540 / 96 and
  // 270 / 48 are both 5.625 units.
  return finish(c, kPpu / float(divisor));
}

}  // namespace

Picture background(int i) {
  return paintBackground(i, 1);
}

Picture backgroundPreview(int i) {
  return paintBackground(i, 2);
}

Picture menuBackground() {
  // This picture is not made to join top to bottom, so nothing here is wrapped and the noise has
  // no period.
  Canvas c(W, H);
  // Dawn above the clouds: deep blue overhead warming to gold at the horizon.
  c.fill(Path().rect({0, 0, float(W), float(H)}), Paint::linear({0, 0}, {0, float(H)},
                                                                {{0.0f, hex(0x0b1a4a)},
                                                                 {0.45f, hex(0x2a4a9a)},
                                                                 {0.72f, hex(0xe08a5a)},
                                                                 {0.86f, hex(0xffc870)},
                                                                 {1.0f, hex(0xffe0a0)}}));
  Vec2 sun{W * 0.62f, H * 0.8f};
  c.glow(Path().circle(sun, 60), withAlpha(hex(0xffd080), 0.8f), 120, 1);
  c.fill(Path().circle(sun, 46), Paint::radial(sun, 46, Color::white(), hex(0xffe8a0)));
  // Rays.
  Path rays;
  for (int k = 0; k < 12; ++k) {
    // The angles run from -pi to 0 in 11 equal steps, and with y pointing down that is the half
    // circle above the sun. Each ray is 0.1 radians wide.
    float a = -kPi + k * kPi / 11;
    rays.polygon({sun, sun + Vec2{std::cos(a - 0.05f), std::sin(a - 0.05f)} * 900,
                  sun + Vec2{std::cos(a + 0.05f), std::sin(a + 0.05f)} * 900});
  }
  // The paint fades out at 700 pixels while the rays are 900 long, so their cut ends stay
  // invisible. Screen blending can only brighten the sky.
  c.fill(rays, Paint::radial(sun, 700, withAlpha(hex(0xfff0c0), 0.22f), withAlpha(hex(0xfff0c0), 0))
                   .blend(Blend::Screen));
  // Stars fading into the dawn.
  Rng rng(71);
  Path stars;
  for (int k = 0; k < 90; ++k)
    stars.circle({rng.range(0, W), rng.range(0, H * 0.4f)}, rng.range(0.6f, 1.6f));
  // The fade ends at 0.4 H, the same height that limits the stars' positions, so the lowest ones
  // vanish gradually.
  c.fill(stars, Paint::linear({0, 0}, {0, H * 0.4f}, withAlpha(Color::white(), 0.9f),
                              withAlpha(Color::white(), 0)));
  // Banks of cloud, lit from below by the sun.
  Noise n(72);
  for (int layer = 0; layer < 3; ++layer) {
    // The banks start from 595, 691 and 787 pixels and are painted top to bottom, each covering
    // the lower part of the one before. Noise lifts their upper edge by up to 60.
    float top = H * (0.62f + layer * 0.1f);
    std::vector<Vec2> pts;
    // The offsets by layer take each bank's edge from another region of the noise, so the three
    // outlines differ. The points run 20 pixels past both sides and the shape closes below the
    // picture.
    for (int x = -20; x <= W + 20; x += 10)
      pts.push_back({float(x), top - 60 * n.fbm(x * 0.012f + layer * 9, layer * 3.0f, 3)});
    pts.push_back({W + 20.0f, float(H) + 10});
    pts.push_back({-20.0f, float(H) + 10});
    Path bank = Path().polygon(pts);
    Color lit = mix(hex(0xffd0a0), hex(0xfff4e0), layer / 2.0f),
          body = mix(hex(0x8a6a9a), hex(0xe8b0a0), layer / 2.0f);
    // The blurred copy goes under the sharp one and spills over its edge as a bright fringe.
    c.blurFill(bank, withAlpha(lit, 0.8f), 10);
    c.fill(bank, Paint::linear({0, top - 60}, {0, top + 140}, lit, body));
  }
  // Contrails of two jets crossing high up.
  Path trail = Path().moveTo({-20, 380}).lineTo({360, 150});
  // The gradient runs between the trail's own end points, so it is clear at the old end, outside
  // the picture, and strongest at the end where the jet would be. Moving a trail means moving both
  // pairs of points.
  c.stroke(trail, {5, eng::kit::LineJoin::Round, eng::kit::LineCap::Round},
           Paint::linear({-20, 380}, {360, 150}, withAlpha(Color::white(), 0),
                         withAlpha(Color::white(), 0.6f)));
  Path trail2 = Path().moveTo({560, 250}).lineTo({300, 90});
  c.stroke(trail2, {4, eng::kit::LineJoin::Round, eng::kit::LineCap::Round},
           Paint::linear({560, 250}, {300, 90}, withAlpha(Color::white(), 0),
                         withAlpha(Color::white(), 0.5f)));
  return finish(c, kPpu);
}

}  // namespace art
