// The painted pictures: sizes in world units, transparent margins on sprites, opaque backgrounds
// that tile seamlessly, models and bosses that differ, repeatable output, and bad indices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "eng/log.h"
#include "game/content/art/Art.h"

namespace {

using art::Picture;

// Box around the pixels that are not (nearly) transparent, in world units.
struct Extent {
  float w = 0, h = 0;
};
// Starts with an inverted box, the minimums at the picture's size and the maximums at -1, so the
// first visible pixel sets all four edges. If x1 is still negative at the end, no pixel passed the
// alpha limit and the extent is zero by zero.
Extent visibleExtent(const Picture& p, int alphaAbove = 24) {
  int x0 = p.pixels.width(), y0 = p.pixels.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < p.pixels.height(); ++y)
    for (int x = 0; x < p.pixels.width(); ++x)
      if (p.pixels.at(x, y).a > alphaAbove) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return {};
  // Both edges are inclusive, hence the + 1: visible columns 10 to 109 are 100 pixels, or 1.0 unit
  // at 100 pixels per unit.
  return {(x1 - x0 + 1) / p.pixelsPerUnit, (y1 - y0 + 1) / p.pixelsPerUnit};
}

bool cornersClear(const Picture& p) {
  // These are the last valid column and row, not the sizes, so an empty picture must not get here;
  // the caller asserts that first.
  int w = p.pixels.width() - 1, h = p.pixels.height() - 1;
  return p.pixels.at(0, 0).a == 0 && p.pixels.at(w, 0).a == 0 && p.pixels.at(0, h).a == 0 &&
         p.pixels.at(w, h).a == 0;
}

// Mean absolute difference of two rows, over all channels.
double rowDifference(const eng::PixelBuffer& b, int ya, int yb) {
  // Channel values are promoted to int before the subtraction, so a darker minus a lighter one
  // doesn't wrap. Alpha is left out, which is why the divisor is three per pixel and the result
  // runs from 0 to 255.
  double sum = 0;
  for (int x = 0; x < b.width(); ++x) {
    const eng::Rgba8 &p = b.at(x, ya), &q = b.at(x, yb);
    sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
  }
  return sum / (3.0 * b.width());
}

// Share of pixels whose colour or coverage differs clearly between two same-sized pictures.
double differingShare(const Picture& a, const Picture& b) {
  // Pictures of different sizes count as wholly different. This also keeps the loop below from
  // reading outside the smaller one.
  if (a.pixels.width() != b.pixels.width() || a.pixels.height() != b.pixels.height()) return 1;
  int n = 0;
  for (int y = 0; y < a.pixels.height(); ++y)
    for (int x = 0; x < a.pixels.width(); ++x) {
      const eng::Rgba8 &p = a.pixels.at(x, y), &q = b.pixels.at(x, y);
      // A pixel counts when its coverage differs by more than 60, or when it is mostly solid in
      // both pictures and its colour differences sum to more than 90. Differences of 30, 40 and 20
      // make exactly 90 and don't count. The colour of faint pixels is ignored, and a share of 0
      // means that no pixel passed these limits, not that the bytes are equal.
      if (std::abs(p.a - q.a) > 60 ||
          (p.a > 128 && q.a > 128 &&
           std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 90))
        ++n;
    }
  return double(n) / (a.pixels.width() * a.pixels.height());
}

TEST(Art, SpritesHaveTheirWorldSizesAndClearMargins) {
  struct Case {
    std::string name;
    std::function<Picture()> paint;
    float minW, maxW, minH, maxH;  // visible extent in world units
  };
  // The painters run after these loops have ended, so each lambda captures its index by value.
  // Planes, bullets and enemy bullets count from 0, while bosses, sub-bosses and power-ups count
  // from 1.
  std::vector<Case> cases;
  for (int i = 0; i < art::kPlaneModels; ++i)
    cases.push_back(
        {"plane " + std::to_string(i), [i] { return art::plane(i); }, 0.85f, 1.1f, 0.6f, 1.0f});
  for (int i = 1; i <= art::kBosses; ++i)
    cases.push_back(
        {"boss " + std::to_string(i), [i] { return art::boss(i); }, 1.9f, 2.8f, 1.3f, 2.0f});
  for (int i = 1; i <= art::kSubBosses; ++i)
    cases.push_back({"sub-boss " + std::to_string(i), [i] { return art::subBoss(i); }, 1.0f, 1.35f,
                     0.6f, 1.1f});
  for (int i = 0; i < art::kBulletTypes; ++i)
    cases.push_back(
        {"bullet " + std::to_string(i), [i] { return art::bullet(i); }, 0.08f, 0.32f, 0.35f, 0.6f});
  cases.push_back({"big bullet", art::bigBullet, 0.35f, 0.56f, 0.5f, 0.76f});
  for (int i = 0; i < art::kEnemyBulletLevels; ++i)
    cases.push_back({"enemy bullet " + std::to_string(i), [i] { return art::enemyBullet(i); }, 0.1f,
                     0.44f, 0.1f, 0.62f});
  cases.push_back({"star", art::star, 0.38f, 0.5f, 0.36f, 0.5f});
  for (int i = 1; i <= art::kPowerUpKinds; ++i)
    cases.push_back({"power-up " + std::to_string(i), [i] { return art::powerUp(i); }, 0.5f, 0.62f,
                     0.5f, 0.62f});
  cases.push_back({"shield", art::shieldBubble, 1.35f, 1.5f, 1.35f, 1.5f});
  // One frame stands for the explosion here, since its coverage changes from frame to frame; the
  // flare test below follows the whole sequence.
  cases.push_back({"explosion 3", [] { return art::explosionFrame(3); }, 0.5f, 1.2f, 0.5f, 1.2f});
  for (const Case& k : cases) {
    Picture p = k.paint();
    // An empty picture ends the test at once because the corner check reads pixels. The size
    // checks after it go on, so one run reports each picture that is out of range.
    ASSERT_FALSE(p.pixels.empty()) << k.name;
    Extent e = visibleExtent(p);
    EXPECT_GE(e.w, k.minW) << k.name;
    EXPECT_LE(e.w, k.maxW) << k.name;
    EXPECT_GE(e.h, k.minH) << k.name;
    EXPECT_LE(e.h, k.maxH) << k.name;
    EXPECT_TRUE(cornersClear(p)) << k.name;
    EXPECT_EQ(p.pivot, (eng::Vec2{0.5f, 0.5f})) << k.name;
  }
}

TEST(Art, BackgroundsAreOpaqueNineBySixteenAndTileSeamlessly) {
  std::vector<Picture> bgs;
  for (int i = 0; i < art::kBackgrounds; ++i) bgs.push_back(art::background(i));
  for (int i = 0; i < art::kBackgrounds; ++i) {
    const eng::PixelBuffer& b = bgs[i].pixels;
    // Cross-multiplying keeps the ratio check in whole numbers: 720 by 1280 gives 11520 on both
    // sides, with no rounding.
    ASSERT_EQ(b.width() * 16, b.height() * 9) << i;
    EXPECT_FLOAT_EQ(b.height() / bgs[i].pixelsPerUnit, 10.0f) << i;
    // A sparse grid, one pixel in 35, is enough to notice a transparent area, and one flag gives
    // one failure per picture instead of thousands.
    bool opaque = true;
    for (int y = 0; y < b.height(); y += 7)
      for (int x = 0; x < b.width(); x += 5) opaque &= b.at(x, y).a == 255;
    EXPECT_TRUE(opaque) << i;
    // Stacked copies meet bottom row to top row: that join must be no rougher than the
    // picture's ordinary neighbouring rows.
    const int h = b.height();
    double join = rowDifference(b, h - 1, 0);
    // Ordinary roughness is the average of three neighbouring pairs, at the top, the bottom and
    // the middle, so one unusually smooth or busy place doesn't decide the limit alone.
    double inside = (rowDifference(b, 0, 1) + rowDifference(b, h - 2, h - 1) +
                     rowDifference(b, h / 2, h / 2 + 1)) /
                    3;
    // The added 2.0 leaves room for very smooth pictures, where a multiple of almost nothing would
    // fail on rounding. With an inside difference of 2 the join may reach 7.
    EXPECT_LT(join, inside * 2.5 + 2.0) << "background " << i;
    // A shifted half-height would show a seam where the two ends of the picture differ.
    for (int j = 0; j < i; ++j) EXPECT_GT(differingShare(bgs[i], bgs[j]), 0.5) << i << " vs " << j;
  }
  Picture menu = art::menuBackground();
  EXPECT_EQ(menu.pixels.width() * 16, menu.pixels.height() * 9);
}

// Each preview is its background at half the size: the full picture averaged over 2x2 blocks
// comes out close to it, and far from any other background's.
TEST(Art, BackgroundPreviewsAreTheirPicturesAtHalfSize) {
  auto halved = [](const eng::PixelBuffer& b) {
    eng::PixelBuffer out(b.width() / 2, b.height() / 2);
    for (int y = 0; y < out.height(); ++y)
      for (int x = 0; x < out.width(); ++x) {
        // Four channel values can add up to 1020, so they are summed as int and narrowed after the
        // division, which rounds down: 10, 11, 11 and 11 give 10.
        int sum[3] = {0, 0, 0};
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            const eng::Rgba8& p = b.at(2 * x + dx, 2 * y + dy);
            sum[0] += p.r, sum[1] += p.g, sum[2] += p.b;
          }
        out.at(x, y) = {uint8_t(sum[0] / 4), uint8_t(sum[1] / 4), uint8_t(sum[2] / 4), 255};
      }
    return out;
  };
  // Walks the first buffer's size and reads the second at the same places, so the second must be
  // at least as large. Alpha is not compared.
  auto meanDifference = [](const eng::PixelBuffer& a, const eng::PixelBuffer& b) {
    double total = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        total += std::abs(a.at(x, y).r - b.at(x, y).r) + std::abs(a.at(x, y).g - b.at(x, y).g) +
                 std::abs(a.at(x, y).b - b.at(x, y).b);
    return total / (3.0 * a.width() * a.height());
  };
  std::vector<eng::PixelBuffer> full;
  for (int i = 0; i < art::kBackgrounds; ++i) full.push_back(halved(art::background(i).pixels));
  for (int i = 0; i < art::kBackgrounds; ++i) {
    Picture preview = art::backgroundPreview(i);
    ASSERT_EQ(preview.pixels.width(), full[i].width()) << i;
    ASSERT_EQ(preview.pixels.height(), full[i].height()) << i;
    // Half the pixels over the same 10 units of height means half the pixels per unit, so a
    // preview covers the same area of the world as its full picture.
    EXPECT_FLOAT_EQ(preview.pixels.height() / preview.pixelsPerUnit, 10.0f) << i;
    const double own = meanDifference(preview.pixels, full[i]);
    EXPECT_LT(own, 8.0) << "background " << i;
    for (int j = 0; j < art::kBackgrounds; ++j) {
      if (j != i) {
        // The limit scales with the preview's own error: if it is 4 away from its own picture, it
        // must be more than 12 away from each other one.
        EXPECT_GT(meanDifference(preview.pixels, full[j]), own * 3) << i << " vs " << j;
      }
    }
  }
}

TEST(Art, ModelsAndBossesAreTellApartAndPaintingRepeats) {
  std::vector<Picture> planes;
  for (int i = 0; i < art::kPlaneModels; ++i) planes.push_back(art::plane(i));
  for (int i = 0; i < art::kPlaneModels; ++i)
    for (int j = 0; j < i; ++j)
      EXPECT_GT(differingShare(planes[i], planes[j]), 0.12) << i << " vs " << j;
  // With j below i each pair is compared once, and no picture is compared with itself, which would
  // give a share of 0 and fail.
  for (int i = 1; i <= art::kBosses; ++i)
    for (int j = 1; j < i; ++j)
      EXPECT_GT(differingShare(art::boss(i), art::boss(j)), 0.15) << i << " vs " << j;
  for (int i = 1; i <= art::kPowerUpKinds; ++i)
    for (int j = 1; j < i; ++j)
      EXPECT_GT(differingShare(art::powerUp(i), art::powerUp(j)), 0.2) << i << " vs " << j;
  // The plane is painted again and compared within the limits of differingShare; the background
  // below is held to exact equality of its pixels.
  EXPECT_EQ(differingShare(art::plane(4), planes[4]), 0);
  const eng::PixelBuffer a = art::background(2).pixels, b = art::background(2).pixels;
  EXPECT_TRUE(std::equal(a.data(), a.data() + size_t(a.width()) * a.height(), b.data()));
}

TEST(Art, ExplosionFlaresThenFadesAway) {
  // Gives a frame's coverage, where a solid pixel adds 1, and its mean brightness from 0 to 1
  // weighted by that coverage. 765 is three channels of 255, so solid white has brightness 1. A
  // fully transparent frame gets brightness 0 instead of a division by zero.
  auto weight = [](const Picture& p) {
    double sum = 0, light = 0;
    for (int y = 0; y < p.pixels.height(); ++y)
      for (int x = 0; x < p.pixels.width(); ++x) {
        const eng::Rgba8& q = p.pixels.at(x, y);
        sum += q.a / 255.0;
        light += q.a / 255.0 * (q.r + q.g + q.b) / 765.0;
      }
    return std::pair{sum, sum > 0 ? light / sum : 0};
  };
  std::vector<std::pair<double, double>> frames;
  for (int i = 0; i < art::kExplosionFrames; ++i) frames.push_back(weight(art::explosionFrame(i)));
  // The strict comparison keeps the earliest frame when several share the largest coverage.
  int biggest = 0;
  for (int i = 0; i < art::kExplosionFrames; ++i)
    if (frames[i].first > frames[biggest].first) biggest = i;
  EXPECT_GT(biggest, 0);                                        // it grows first
  EXPECT_LT(biggest, art::kExplosionFrames - 3);                // and then thins out
  EXPECT_LT(frames.back().first, frames[biggest].first * 0.2);  // nearly gone at the end
  EXPECT_GT(frames[0].second, frames[art::kExplosionFrames - 2].second + 0.25);  // fire, then smoke
}

TEST(Art, BadIndicesLogAndShowTheNearestPicture) {
  // The capture has to exist before the painters run, as the error lines are written while they
  // paint.
  eng::LogCapture log;
  struct Case {
    std::function<Picture()> bad, nearest;
    const char* line;
  };
  // The indices lie past both ends of their ranges, and the expected line names the index that was
  // asked for as well as the one shown in its place.
  const Case cases[] = {
      {[] { return art::plane(12); }, [] { return art::plane(9); },
       "Plane model 12 does not exist, showing 9"},
      {[] { return art::boss(0); }, [] { return art::boss(1); },
       "Boss 0 does not exist, showing 1"},
      {[] { return art::enemyBullet(-3); }, [] { return art::enemyBullet(0); },
       "Enemy bullet level -3 does not exist, showing 0"},
      {[] { return art::background(5); }, [] { return art::background(4); },
       "Background 5 does not exist, showing 4"},
      {[] { return art::powerUp(0); }, [] { return art::powerUp(1); },
       "Power-up kind 0 does not exist, showing 1"},
  };
  for (const Case& k : cases) {
    Picture bad = k.bad(), nearest = k.nearest();
    EXPECT_TRUE(log.hasError(k.line)) << k.line;
    EXPECT_EQ(differingShare(bad, nearest), 0) << k.line;
  }
  EXPECT_EQ(art::appIcon(192).pixels.width(), 192);
  // A size that is too small is raised to 16 rather than refused, so the caller still gets a
  // picture along with the error line.
  EXPECT_EQ(art::appIcon(4).pixels.width(), 16);
  EXPECT_TRUE(log.hasError("App icon size 4 is out of range, painting 16"));
}

}  // namespace
