// Pictures painted a slice at a time are the pictures painted in one go, byte for byte: every
// painter of the game, cut as finely as the slices go.
#include <gtest/gtest.h>

#include <cstring>

#include "game/content/GameResources.h"
#include "game/content/art/InSlices.h"

namespace {

TEST(PictureInSlices, EveryPictureInSlicesIsThePictureInOneGo) {
  for (const auto& [name, paint] : content::pictureMakers()) {
    SCOPED_TRACE(name);
    const art::Picture whole = paint();
    art::PictureInSlices sliced(paint);
    int steps = 1;
    // A step whose time is up already stops at its first look at the clock.
    while (!sliced.step(art::PictureInSlices::Clock::now())) ++steps;
    const art::Picture p = sliced.take();
    ASSERT_EQ(p.pixels.width(), whole.pixels.width());
    ASSERT_EQ(p.pixels.height(), whole.pixels.height());
    EXPECT_EQ(std::memcmp(p.pixels.data(), whole.pixels.data(),
                          size_t(p.pixels.width()) * p.pixels.height() * 4),
              0);
    EXPECT_EQ(p.pixelsPerUnit, whole.pixelsPerUnit);
    EXPECT_EQ(p.pivot.x, whole.pivot.x);
    EXPECT_EQ(p.pivot.y, whole.pivot.y);
    // Large pictures really come in pieces.
    if (size_t(p.pixels.width()) * p.pixels.height() >= 200 * 200) {
      EXPECT_GT(steps, 20);
    }
  }
}

}  // namespace
