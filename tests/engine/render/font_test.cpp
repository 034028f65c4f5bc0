#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "eng/graphics.h"
#include "eng/log.h"

namespace {

// The limits start reversed so that the first inked pixel sets both. They mean nothing while count
// is 0, hence the count checks before they are used.
struct Ink {
  int count = 0, minX = 1 << 30, maxX = -1;
};

// Pixels of the mask with real coverage, within rows [y0, y1).
Ink inkOf(const eng::PixelBuffer& mask, int y0, int y1) {
  Ink ink;
  for (int y = std::max(0, y0); y < std::min(mask.height(), y1); ++y)
    for (int x = 0; x < mask.width(); ++x)
      if (mask.at(x, y).a > 128) {
        ++ink.count;
        ink.minX = std::min(ink.minX, x);
        ink.maxX = std::max(ink.maxX, x);
      }
  return ink;
}

struct FontFixture : ::testing::Test {
  std::shared_ptr<eng::Font> font = eng::Font::loadDefault();
  void SetUp() override {
    // An ASSERT failing in SetUp() keeps the test body from running, so the tests can use the font
    // without a null check.
    ASSERT_NE(font, nullptr) << "DejaVu Sans (fonts-dejavu-core) must be installed";
  }
};

TEST_F(FontFixture, MeasuresLinesAndWidestLine) {
  eng::Vec2 one = font->measure("Score 10", 20);
  EXPECT_GT(one.x, 40);
  EXPECT_FLOAT_EQ(one.y, font->metrics(20).lineHeight);
  eng::Vec2 two = font->measure("Score 10\nHi", 20);
  EXPECT_FLOAT_EQ(two.x, one.x);
  EXPECT_FLOAT_EQ(two.y, 2 * one.y);
  EXPECT_NEAR(font->measure("Score 10", 40).x, 2 * one.x, 1);
  // Empty text has no height either, not that of one blank line.
  EXPECT_EQ(font->measure("", 20), (eng::Vec2{0, 0}));
  // Accented Spanish text and damaged bytes both measure as glyphs; nothing is dropped silently.
  EXPECT_GT(font->measure("Árbol", 20).x, font->measure("rbol", 20).x);
  // The byte 0xff never occurs in valid UTF-8.
  EXPECT_GT(font->measure("a\xff", 20).x, font->measure("a", 20).x);
}

TEST_F(FontFixture, OutlineSurroundsTheFillAndLinesFollowTheirAlignment) {
  // Size 24 with an outline of 2; the final 1.0 aligns lines to the right.
  eng::Font::Rendered r = font->render("i\nWWWW", 24, 2, 1.0f);
  ASSERT_FALSE(r.fill.empty());
  ASSERT_EQ(r.outline.width(), r.fill.width());
  ASSERT_EQ(r.outline.height(), r.fill.height());
  int fill = 0, outline = 0, uncovered = 0;
  for (int y = 0; y < r.fill.height(); ++y)
    for (int x = 0; x < r.fill.width(); ++x) {
      fill += r.fill.at(x, y).a > 128;
      outline += r.outline.at(x, y).a > 128;
      // Counts pixels where the fill is stronger than the outline. The outline mask must also lie
      // under the letters, or gaps would show where the two meet.
      uncovered += r.fill.at(x, y).a > r.outline.at(x, y).a;
    }
  EXPECT_GT(outline, fill * 3 / 2);
  EXPECT_EQ(uncovered, 0);

  // Right-aligned: the short first line's ink sits at the right end of the wide second line.
  float line = font->metrics(24).lineHeight;
  // The origin says where the text's top lies within the mask, so each line's band of rows is
  // counted from there.
  int top = int(r.origin.y), mid = int(r.origin.y + line);
  Ink first = inkOf(r.fill, top, mid), second = inkOf(r.fill, mid, mid + int(line));
  ASSERT_GT(first.count, 0);
  ASSERT_GT(second.count, 0);
  EXPECT_NEAR(first.maxX, second.maxX, 4);
  // Left-aligned lines would start at about the same column; the narrow "i" has to begin well to
  // the right of "WWWW".
  EXPECT_GT(first.minX, second.minX + 30);

  EXPECT_TRUE(font->render("no outline", 24).outline.empty());
  EXPECT_TRUE(font->render("", 24).fill.empty());
}

// The outline is the fill grown by a round brush: each pixel takes the most of any covered pixel
// within the brush's radius, those at its rim (up to a pixel beyond) counted partly. Worked out
// here the slow way, offset by offset, for radii whole and fractional, thin and wide.
TEST_F(FontFixture, OutlineIsTheFillGrownByARoundBrush) {
  for (float radius : {0.5f, 2.0f, 3.7f, 7.0f}) {
    eng::Font::Rendered r = font->render("Wave 12\nÁg", 40, radius, 0.5f);
    ASSERT_FALSE(r.outline.empty());
    const int w = r.fill.width(), h = r.fill.height(), reach = int(std::ceil(radius));
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int best = 0;
        for (int dy = -reach; dy <= reach; ++dy)
          for (int dx = -reach; dx <= reach; ++dx) {
            if (y + dy < 0 || y + dy >= h || x + dx < 0 || x + dx >= w) continue;
            const float weight =
                std::clamp(radius + 1 - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
            best = std::max(best, int(float(r.fill.at(x + dx, y + dy).a) * weight));
          }
        wrong += r.outline.at(x, y).a != best;
      }
    EXPECT_EQ(wrong, 0) << "radius " << radius;
  }
}

TEST(Font, DamagedOrMissingFilesGiveNoFontAndAnErrorLine) {
  eng::LogCapture logs;
  eng::setLogToStderr(false);
  EXPECT_EQ(eng::Font::fromMemory({1, 2, 3, 4}, "broken.ttf"), nullptr);
  // Long enough to hold a header but all zeros, so it has to be refused for its content and not
  // merely for being short.
  EXPECT_EQ(eng::Font::fromMemory(std::vector<uint8_t>(64, 0), "zeros.ttf"), nullptr);
  EXPECT_EQ(eng::Font::fromFile("missing/nowhere.ttf"), nullptr);
  EXPECT_TRUE(logs.hasError("Not a font: broken.ttf"));
  EXPECT_TRUE(logs.hasError("Not a font: zeros.ttf"));
  EXPECT_EQ(logs.countContaining("missing/nowhere.ttf"), 1);
}

}  // namespace
