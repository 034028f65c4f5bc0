// The drawing kit checked by pixels at known places: coverage inside, outside and on edges, fill
// rules, gradient ends, compositing of translucent colours, strokes, clips, glows and noise.
#include "eng/kit/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

namespace {

using eng::Color;
using eng::PixelBuffer;
using eng::Rgba8;
using eng::Rect;
using eng::Vec2;
using namespace eng::kit;

constexpr float kEps = 0.02f;

float alphaSum(const Canvas& c) {
  double sum = 0;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) sum += c.pixel(x, y).a;
  return float(sum);
}

void expectColor(Color got, Color want, float eps = kEps) {
  EXPECT_NEAR(got.r, want.r, eps);
  EXPECT_NEAR(got.g, want.g, eps);
  EXPECT_NEAR(got.b, want.b, eps);
  EXPECT_NEAR(got.a, want.a, eps);
}

TEST(DrawFill, CircleCoversInsideNotOutsideAndHalfOnTheRim) {
  Canvas c(100, 100);
  // Centre on a pixel centre, so the rim passes through the centres of the pixels at +-20.
  c.fill(Path().circle({50.5f, 50.5f}, 20), Color(1, 0, 0));
  expectColor(c.pixel(50, 50), {1, 0, 0, 1});
  expectColor(c.pixel(50 + 13, 50 - 13), {1, 0, 0, 1});  // inside, off axis
  EXPECT_EQ(c.pixel(5, 5).a, 0);
  EXPECT_EQ(c.pixel(50 + 15, 50 + 15).a, 0);  // outside, diagonal (21.2 from centre)
  for (Vec2 rim : {Vec2{70, 50}, Vec2{30, 50}, Vec2{50, 70}, Vec2{50, 30}})
    EXPECT_NEAR(c.pixel(int(rim.x), int(rim.y)).a, 0.5f, 0.07f) << rim.x << "," << rim.y;
  // Anti-aliasing keeps the area right: it neither bloats nor thins the shape.
  EXPECT_NEAR(alphaSum(c), kPi * 400, kPi * 400 * 0.005f);
}

TEST(DrawFill, PolygonEdgesGiveFractionalCoverage) {
  Canvas c(40, 40);
  c.fill(Path().polygon({{10.25f, 5}, {30.75f, 5}, {30.75f, 20.5f}, {10.25f, 20.5f}}),
         Color(0, 1, 0));
  EXPECT_NEAR(c.pixel(10, 10).a, 0.75f, 0.01f);  // left edge a quarter into the pixel
  EXPECT_NEAR(c.pixel(30, 10).a, 0.75f, 0.01f);
  EXPECT_NEAR(c.pixel(20, 20).a, 0.5f, 0.01f);    // bottom edge through the middle of row 20
  EXPECT_NEAR(c.pixel(10, 20).a, 0.375f, 0.02f);  // corner: both fractions
  EXPECT_EQ(c.pixel(20, 10).a, 1);
  EXPECT_EQ(c.pixel(9, 10).a, 0);
  EXPECT_EQ(c.pixel(31, 10).a, 0);
  EXPECT_EQ(c.pixel(20, 21).a, 0);
  // A triangle: half of its bounding square.
  Canvas t(40, 40);
  t.fill(Path().polygon({{0, 0}, {40, 0}, {0, 40}}), Color(1, 1, 1));
  EXPECT_NEAR(alphaSum(t), 800, 2);
}

TEST(DrawFill, NonZeroAndEvenOddDifferOnOverlaps) {
  // Two squares wound the same way, one inside the other; and a self-crossing pentagram.
  Path nested;
  nested.rect({10, 10, 40, 40}).rect({20, 20, 20, 20});
  Path pentagram;
  std::vector<Vec2> pts;
  for (int i = 0; i < 5; ++i) {
    float a = -kPi / 2 + i * 4 * kPi / 5;
    pts.push_back({80 + 25 * std::cos(a), 35 + 25 * std::sin(a)});
  }
  pentagram.polygon(pts);
  struct Case {
    FillRule rule;
    float holeAlpha;
  };
  for (Case k : {Case{FillRule::NonZero, 1}, Case{FillRule::EvenOdd, 0}}) {
    Canvas c(120, 70);
    c.fill(nested, Color(1, 1, 1), k.rule);
    c.fill(pentagram, Color(1, 1, 1), k.rule);
    EXPECT_EQ(c.pixel(30, 30).a, k.holeAlpha);  // inner square
    EXPECT_EQ(c.pixel(80, 35).a, k.holeAlpha);  // pentagram's centre
    EXPECT_EQ(c.pixel(12, 12).a, 1);            // ring
    EXPECT_EQ(c.pixel(80, 16).a, 1);            // pentagram's top tip
  }
}

TEST(DrawFill, MirrorKeepsOverlapFilledAndTransformsPlaceShapes) {
  // The right half crosses the axis; its mirror overlaps it there and must not cancel it.
  Path half;
  half.polygon({{-2, 0}, {8, 0}, {8, 6}, {-2, 6}});
  Canvas c(40, 20);
  c.translate(20, 4);
  c.fill(Path(half).addMirrorX(), Color(1, 1, 1));
  EXPECT_EQ(c.pixel(20, 6).a, 1);  // on the axis, inside both
  EXPECT_EQ(c.pixel(14, 6).a, 1);  // left copy only
  EXPECT_EQ(c.pixel(26, 6).a, 1);  // right copy only
  EXPECT_EQ(c.pixel(29, 6).a, 0);

  // A curved outline mirrored by the path equals the same outline drawn through a mirroring
  // transform, so curve segments are reversed correctly.
  Path blob;
  blob.smoothPolygon({{2, -6}, {9, -2}, {7, 6}, {1, 8}, {-3, 1}});
  Canvas byPath(40, 20), byTransform(40, 20);
  byPath.translate(20, 10);
  byPath.fill(blob.mirroredX(), Color(1, 1, 1));
  byTransform.translate(20, 10);
  byTransform.concat(Transform::mirrorX());
  byTransform.fill(blob, Color(1, 1, 1));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_NEAR(byPath.pixel(x, y).a, byTransform.pixel(x, y).a, 0.01f) << x << "," << y;
  const std::vector<Vec2> outline = symmetricOutline({{0, -1}, {1, 0}, {0, 1}});
  EXPECT_EQ(outline, (std::vector<Vec2>{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}));

  // A unit circle scaled and moved equals a circle drawn in place; a rotated bar stands upright.
  Canvas a(60, 60), b(60, 60);
  a.fill(Path().circle({30, 30}, 12), Color(1, 1, 1));
  b.translate(30, 30);
  b.scale(12);
  b.fill(Path().circle({0, 0}, 1), Color(1, 1, 1));
  for (int x = 15; x < 46; x += 3) EXPECT_NEAR(a.pixel(x, 19).a, b.pixel(x, 19).a, 0.01f);
  Canvas r(60, 60);
  r.translate(30, 30);
  r.rotate(kPi / 2);
  r.fill(Path().rect({-20, -2, 40, 4}), Color(1, 1, 1));
  EXPECT_EQ(r.pixel(30, 12).a, 1);
  EXPECT_EQ(r.pixel(12, 30).a, 0);
}

TEST(DrawPaint, GradientsReachTheirEndColours) {
  Canvas c(100, 20);
  c.fill(Path().rect({0, 0, 100, 10}),
         Paint::linear({0.5f, 0}, {99.5f, 0}, Color(1, 0, 0), Color(0, 0, 1)));
  expectColor(c.pixel(0, 5), {1, 0, 0, 1});
  expectColor(c.pixel(99, 5), {0, 0, 1, 1});
  expectColor(c.pixel(50, 5), {0.5f, 0, 0.5f, 1}, 0.03f);
  // Radial: the centre colour at the centre, the outer colour at and beyond the radius.
  c.fill(Path().rect({0, 10, 100, 10}),
         Paint::radial({50.5f, 15.5f}, 30, Color(1, 1, 1), Color(0, 0, 0)));
  expectColor(c.pixel(50, 15), {1, 1, 1, 1});
  expectColor(c.pixel(95, 15), {0, 0, 0, 1});
  // A fade to transparent keeps its hue all the way (no grey fringe).
  Canvas f(100, 1);
  f.fill(Path().rect({0, 0, 100, 1}),
         Paint::linear({0, 0}, {100, 0}, Color(1, 0.5f, 0, 1), Color(1, 0.5f, 0, 0)));
  Color mid = f.pixel(80, 0);
  EXPECT_NEAR(mid.r, 1, 0.01f);
  EXPECT_NEAR(mid.g, 0.5f, 0.01f);
  EXPECT_NEAR(mid.a, 0.195f, 0.02f);
}

TEST(DrawPaint, SourceOverCompositesTranslucentColours) {
  struct Case {
    Color below, above, want;
  };
  const Case cases[] = {
      {{0, 0, 1, 1}, {1, 0, 0, 0.5f}, {0.5f, 0, 0.5f, 1}},
      {{0, 0, 1, 0.5f}, {1, 0, 0, 0.5f}, {2 / 3.0f, 0, 1 / 3.0f, 0.75f}},
      {{0, 0, 0, 0}, {1, 0, 0, 0.5f}, {1, 0, 0, 0.5f}},  // onto nothing: the colour stays pure
      {{0.2f, 0.4f, 0.6f, 1}, {1, 1, 1, 0}, {0.2f, 0.4f, 0.6f, 1}},
  };
  for (const Case& k : cases) {
    Canvas c(4, 4);
    c.clear(k.below);
    c.fill(Path().rect({0, 0, 4, 4}), k.above);
    expectColor(c.pixel(1, 1), k.want, 0.01f);
    // Straight RGBA8 output rounds the same colour.
    eng::Rgba8 px = c.toPixels().at(1, 1);
    EXPECT_NEAR(px.r, k.want.r * 255, 1.01f);
    EXPECT_NEAR(px.a, k.want.a * 255, 1.01f);
  }
  // Opacity and the additive modes.
  Canvas c(4, 1);
  c.clear({0.25f, 0, 0, 1});
  c.fill(Path().rect({0, 0, 1, 1}), Paint(Color(1, 0, 0)).opacity(0.5f));
  c.fill(Path().rect({1, 0, 1, 1}), Paint(Color(0.5f, 0.5f, 0, 1)).blend(Blend::Add));
  c.fill(Path().rect({2, 0, 1, 1}), Paint(Color(0, 0, 0, 1)).blend(Blend::Erase));
  c.fill(Path().rect({3, 0, 1, 1}), Paint(Color(0.5f, 1, 1, 1)).blend(Blend::Multiply));
  expectColor(c.pixel(0, 0), {0.625f, 0, 0, 1});
  expectColor(c.pixel(1, 0), {0.75f, 0.5f, 0, 1});
  EXPECT_EQ(c.pixel(2, 0).a, 0);
  expectColor(c.pixel(3, 0), {0.125f, 0, 0, 1});
}

TEST(DrawStroke, WidthCapsAndJoins) {
  struct Case {
    LineCap cap;
    float beforeStart;
  };
  // The pixel [8,9]x[48,49] lies off the start (10, 50): a round cap of radius 2 covers 0.315 of
  // it.
  for (Case k : {Case{LineCap::Butt, 0}, Case{LineCap::Square, 1}, Case{LineCap::Round, 0.315f}}) {
    Canvas c(100, 100);
    c.stroke(Path().moveTo({10, 50}).lineTo({90, 50}), {4, LineJoin::Round, k.cap}, Color(1, 1, 1));
    EXPECT_EQ(c.pixel(50, 48).a, 1);  // rows 48..51 are covered by a width of 4
    EXPECT_EQ(c.pixel(50, 51).a, 1);
    EXPECT_EQ(c.pixel(50, 52).a, 0);
    EXPECT_EQ(c.pixel(50, 47).a, 0);
    EXPECT_NEAR(c.pixel(8, 48).a, k.beforeStart, 0.04f);
    EXPECT_EQ(c.pixel(5, 50).a, 0);
  }
  // The outer corner of a square outline: filled by a miter, cut by a bevel. Overlapping
  // pieces at joins are painted once, so a translucent stroke stays even.
  Path square;
  square.rect({20, 20, 60, 60});
  Canvas miter(100, 100), bevel(100, 100);
  miter.stroke(square, {8, LineJoin::Miter}, Color(1, 1, 1, 0.5f));
  bevel.stroke(square, {8, LineJoin::Bevel}, Color(1, 1, 1, 0.5f));
  EXPECT_NEAR(miter.pixel(17, 17).a, 0.5f, 0.01f);
  EXPECT_EQ(bevel.pixel(16, 16).a, 0);
  EXPECT_NEAR(miter.pixel(20, 20).a, 0.5f, 0.01f);
  EXPECT_NEAR(miter.pixel(50, 20).a, 0.5f, 0.01f);
  EXPECT_EQ(miter.pixel(50, 50).a, 0);
}

TEST(DrawCanvas, ClipLimitsLaterDrawingUntilRestore) {
  Canvas c(60, 60);
  c.save();
  c.clip(Path().circle({30, 30}, 10));
  c.fill(Path().rect({0, 0, 60, 60}), Color(1, 0, 0));
  c.restore();
  EXPECT_EQ(c.pixel(30, 30).a, 1);
  EXPECT_EQ(c.pixel(30, 45).a, 0);
  c.fill(Path().rect({0, 50, 60, 10}), Color(0, 0, 1));
  EXPECT_EQ(c.pixel(30, 55).a, 1);
}

TEST(DrawCanvas, GlowSpreadsPastTheShapeAndFades) {
  Canvas c(100, 100);
  c.clear({0, 0, 0, 1});
  c.glow(Path().circle({50, 50}, 8), Color(0, 1, 0), 10);
  float prev = 2;
  for (int d : {0, 10, 14, 18, 24}) {
    float g = c.pixel(50 + d, 50).g;
    EXPECT_LT(g, prev) << d;
    prev = g;
  }
  EXPECT_GT(c.pixel(64, 50).g, 0.05f);  // 6 px outside the disc
  EXPECT_LT(c.pixel(95, 50).g, 0.01f);
  EXPECT_EQ(c.pixel(64, 50).r, 0);  // added light keeps the black below black elsewhere
  EXPECT_EQ(c.pixel(64, 50).a, 1);
}

TEST(DrawCanvas, BrokenOrHugeGeometryStaysSane) {
  Canvas c(40, 40);
  const float nan = std::nanf("");
  c.fill(Path().polygon({{5, 5}, {nan, 20}, {30, 30}}), Color(1, 0, 0));
  EXPECT_EQ(c.pixel(20, 25).r, 0);  // the broken triangle paints nothing
  c.fill(Path().circle({20, 20}, 1e30f), Color(0, 1, 0));
  c.stroke(Path().moveTo({0, 0}).lineTo({INFINITY, 10}), {3}, Color(0, 0, 1));
  c.glow(Path().circle({20, 20}, 2), Color(1, 1, 1), 1e9f);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      Color p = c.pixel(x, y);
      ASSERT_TRUE(std::isfinite(p.r + p.g + p.b + p.a)) << x << "," << y;
      ASSERT_LE(p.a, 1.0f);
    }
  // The sane shape among them still lands.
  Canvas d(40, 40);
  d.fill(Path().polygon({{nan, nan}, {1, 1}}).rect({10, 10, 10, 10}), Color(1, 0, 0));
  EXPECT_EQ(d.pixel(15, 15).a, 1);
}

TEST(DrawCanvas, ImagesRoundTripAndScale) {
  eng::PixelBuffer img(2, 2);
  img.at(0, 0) = {255, 0, 0, 255};
  img.at(1, 0) = {0, 255, 0, 255};
  img.at(0, 1) = {0, 0, 255, 128};
  img.at(1, 1) = {0, 0, 0, 0};
  Canvas same(img);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(same.toPixels().at(x, y), img.at(x, y)) << x << "," << y;
  Canvas big(20, 20);
  big.drawImage(img, Transform::scale(10));
  expectColor(big.pixel(2, 2), {1, 0, 0, 1});
  expectColor(big.pixel(17, 2), {0, 1, 0, 1});
  expectColor(big.pixel(2, 17), {0, 0, 1, 128 / 255.0f});
  EXPECT_EQ(big.pixel(17, 17).a, 0);
}

TEST(DrawNoise, DeterministicBoundedAndPeriodic) {
  Noise n(7), same(7), other(8);
  float lo = 1, hi = 0;
  bool differs = false;
  for (int i = 0; i < 500; ++i) {
    float x = i * 0.37f, y = i * 0.11f;
    float v = n.fbm(x, y, 4);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    EXPECT_EQ(v, same.fbm(x, y, 4));
    differs |= std::fabs(n.value(x, y) - other.value(x, y)) > 0.01f;
    EXPECT_NEAR(n.fbm(x, y, 4, 0.5f, 0, 6), n.fbm(x, y + 6, 4, 0.5f, 0, 6), 1e-4f);
    EXPECT_NEAR(n.value(x, y, 5, 0), n.value(x + 5, y, 5, 0), 1e-4f);
  }
  EXPECT_TRUE(differs);
  EXPECT_GE(lo, 0);
  EXPECT_LE(hi, 1);
  EXPECT_GT(hi - lo, 0.3f);  // not a flat field
}

}  // namespace

// ---- painting in slices ----

// A picture that uses every kind of call: clear, nested clips, gradient and per-point fills,
// strokes, glows and images, under transforms.
PixelBuffer everyCall() {
  Canvas c(120, 90);
  c.clear(Color(0.1f, 0.2f, 0.3f, 0.5f));
  c.save();
  c.translate(60, 45);
  c.rotate(0.3f);
  c.clip(Path().circle({0, 0}, 40));
  c.fill(Path().rect({-50, -50, 100, 100}), Paint::linear({-40, 0}, {40, 0}, Color(1, 0, 0), Color(0, 0, 1)));
  c.clip(Path().rect({-10, -40, 60, 80}));
  c.fill(Path().star({0, 0}, 5, 35, 14), Paint::shader([](Vec2 p) { return Color(0.5f + p.x / 80, 0.3f, 0.2f, 0.8f); }));
  c.restore();
  c.stroke(Path().moveTo({5, 80}).cubicTo({40, 0}, {80, 90}, {115, 10}), {6, LineJoin::Miter, LineCap::Square}, Color(1, 1, 0, 0.7f));
  c.glow(Path().circle({30, 30}, 12), Color(0, 1, 0.5f, 0.8f), 10);
  c.glowStroke(Path().moveTo({10, 10}).lineTo({110, 80}), {3}, Color(1, 0.5f, 0, 1), 6);
  PixelBuffer small(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) small.at(x, y) = {uint8_t(x * 36), uint8_t(y * 60), 128, 200};
  c.drawImage(small, Transform::translate(70, 40) * Transform::scale(6));
  c.drawImage(9, 6, [](int y, Rgba8* row) {
    for (int x = 0; x < 9; ++x) row[x] = {uint8_t(x * 28), 40, uint8_t(y * 40), 255};
  }, Transform::translate(10, 50) * Transform::rotate(0.2f) * Transform::scale(4), 0.7f);
  return c.toPixels();
}

bool samePixels(const PixelBuffer& a, const PixelBuffer& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::equal(a.data(), a.data() + size_t(a.width()) * a.height(), b.data(),
                    [](Rgba8 p, Rgba8 q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; });
}

TEST(SlicedPainting, DrawsTheSamePixelsInSlicesOfAnySize) {
  const PixelBuffer whole = everyCall();
  for (int sliceUs : {0, 50, 100000}) {
    SCOPED_TRACE(sliceUs);
    SlicedPainting s;
    s.arm();
    PixelBuffer standIn = everyCall();
    ASSERT_EQ(s.disarm(standIn), SlicedPainting::Result::Recorded);
    int slices = 1;
    while (!s.run(SlicedPainting::Clock::now() + std::chrono::microseconds(sliceUs))) ++slices;
    EXPECT_TRUE(s.done());
    EXPECT_TRUE(samePixels(s.takePixels(), whole));
    if (sliceUs == 0) {
      EXPECT_GT(slices, 5);
    }
  }
}

// What a painter may do with its canvas besides drawing, and what the recording makes of it.
TEST(SlicedPainting, APainterThatNeedsRealPixelsIsPaintedAtOnceOrAgain) {
  struct Case {
    const char* what;
    std::function<PixelBuffer()> paint;
    SlicedPainting::Result result;
  };
  auto disc = [] {
    Canvas c(20, 20);
    c.fill(Path().circle({10, 10}, 6), Color(1, 0, 0));
    return c;
  };
  const Case cases[] = {
      // Reading a pixel back draws what was recorded: the canvas draws at once from then on.
      {"reads a pixel", [&] {
         Canvas c = disc();
         if (c.pixel(10, 10).a > 0.5f) c.fill(Path().rect({0, 0, 5, 5}), Color(0, 1, 0));
         return c.toPixels();
       }, SlicedPainting::Result::AsIs},
      // Its first picture drawn into a second one: the stand-in would show, so paint again.
      {"draws its picture into another", [&] {
         PixelBuffer first = disc().toPixels();
         Canvas c(20, 20);
         c.drawImage(first, Transform::mirrorX(10));
         return c.toPixels();
       }, SlicedPainting::Result::PaintAgain},
      {"draws after taking the pixels", [&] {
         Canvas c = disc();
         PixelBuffer p = c.toPixels();
         c.fill(Path().rect({0, 0, 5, 5}), Color(0, 1, 0));
         return p;
       }, SlicedPainting::Result::PaintAgain},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const PixelBuffer whole = k.paint();
    SlicedPainting s;
    s.arm();
    PixelBuffer got = k.paint();
    EXPECT_EQ(s.disarm(got), k.result);
    if (k.result == SlicedPainting::Result::AsIs) {
      EXPECT_TRUE(samePixels(got, whole));
    }
    // Disarmed: the next canvas draws at once.
    EXPECT_TRUE(samePixels(k.paint(), whole));
  }
}
