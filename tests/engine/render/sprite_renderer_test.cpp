/*
 * Checks the world-space box a sprite renderer reports, its material fallback, what a clone
 * carries over and how a sprite gets its size. The table-driven test runs each row through one
 * body: an object at a fixed place takes the row's scale, turn, pivot and flip, and the resulting
 * box is compared with the row's centre and half size. The plain tests build their own objects,
 * one of them a parent and child whose transforms combine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "eng/engine.h"
#include "eng/render.h"

namespace {

struct BoundsCase {
  const char* name;
  eng::Vec2 pivot;
  eng::Vec3 scale;
  float rotation;
  bool flipX;
  eng::Vec3 centre;   // expected, for an object at (10, 20, 3)
  eng::Vec3 extents;  // expected half size
};

// Without it gtest prints the case as raw bytes, and ctest's names change with every build.
void PrintTo(const BoundsCase& c, std::ostream* out) {
  *out << c.name;
}

class SpriteBounds : public ::testing::TestWithParam<BoundsCase> {};

// A 100 x 50 pixel sprite at 100 pixels per unit: 1 x 0.5 world units.
TEST_P(SpriteBounds, FollowScaleRotationPivotAndFlip) {
  const BoundsCase& c = GetParam();
  eng::GameObject o("plane");
  o.transform().setLocalPosition({10, 20, 3});
  o.transform().setLocalScale(c.scale);
  o.transform().setLocalRotation(c.rotation);
  auto* sr = o.addComponent<eng::SpriteRenderer>(
      eng::Sprite::create(eng::PixelBuffer(100, 50), 100, c.pivot));
  sr->setFlipX(c.flipX);
  eng::Bounds b = sr->bounds();
  EXPECT_NEAR(b.center.x, c.centre.x, 1e-4) << c.name;
  EXPECT_NEAR(b.center.y, c.centre.y, 1e-4) << c.name;
  EXPECT_NEAR(b.center.z, c.centre.z, 1e-4) << c.name;
  EXPECT_NEAR(b.extents.x, c.extents.x, 1e-4) << c.name;
  EXPECT_NEAR(b.extents.y, c.extents.y, 1e-4) << c.name;
}

const float kDiag = 0.75f * std::sqrt(0.5f);  // (0.5 + 0.25) * cos 45°

// The centre moves off the object only when the pivot is not the sprite's middle. In "corner pivot
// turned", scale 2 makes the sprite 2 x 1, so its middle lies (1, 0.5) from the pivot; a quarter
// turn takes that to (-0.5, 1), giving the centre (9.5, 21) and swapping the half sizes. A flip
// mirrors about the pivot, hence 10 - 0.5 = 9.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteBounds,
    ::testing::Values(
        BoundsCase{"plain", {0.5f, 0.5f}, {1, 1, 1}, 0, false, {10, 20, 3}, {0.5f, 0.25f, 0}},
        BoundsCase{"scaled", {0.5f, 0.5f}, {2, 3, 1}, 0, false, {10, 20, 3}, {1, 0.75f, 0}},
        BoundsCase{
            "negative scale", {0.5f, 0.5f}, {-2, 1, 1}, 0, false, {10, 20, 3}, {1, 0.25f, 0}},
        BoundsCase{
            "quarter turn", {0.5f, 0.5f}, {1, 1, 1}, 90, false, {10, 20, 3}, {0.25f, 0.5f, 0}},
        BoundsCase{
            "eighth turn", {0.5f, 0.5f}, {1, 1, 1}, 45, false, {10, 20, 3}, {kDiag, kDiag, 0}},
        BoundsCase{
            "corner pivot", {0, 0}, {1, 1, 1}, 0, false, {10.5f, 20.25f, 3}, {0.5f, 0.25f, 0}},
        BoundsCase{"corner pivot flipped",
                   {0, 0},
                   {1, 1, 1},
                   0,
                   true,
                   {9.5f, 20.25f, 3},
                   {0.5f, 0.25f, 0}},
        BoundsCase{
            "corner pivot turned", {0, 0}, {2, 2, 1}, 90, false, {9.5f, 21, 3}, {0.5f, 1, 0}}),
    [](const auto& info) {
      // gtest takes only letters, digits and underscores here, so "quarter turn" becomes
      // "quarter_turn". Names must still differ after the replacement.
      std::string n = info.param.name;
      for (auto& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(SpriteRenderer, BoundsFollowTheParentChainAndAreEmptyWithoutASprite) {
  eng::GameObject root("root");
  root.transform().setLocalScale({2, 2, 1});
  root.transform().setLocalRotation(90);
  auto& child = root.createChild("child");
  child.transform().setLocalPosition(
      {1, 0, 0});  // lands at (0, 2) after the parent's turn and scale
  auto* sr =
      child.addComponent<eng::SpriteRenderer>(eng::Sprite::create(eng::PixelBuffer(100, 50), 100));
  eng::Bounds b = sr->bounds();
  EXPECT_NEAR(b.center.x, 0, 1e-4);
  EXPECT_NEAR(b.center.y, 2, 1e-4);
  EXPECT_NEAR(b.extents.x, 0.5f, 1e-4);  // height 0.5 * 2, turned onto x
  EXPECT_NEAR(b.extents.y, 1, 1e-4);

  // With no sprite the box shrinks to a point, still at the child's place in the world.
  sr->setSprite(nullptr);
  b = sr->bounds();
  EXPECT_NEAR(b.center.y, 2, 1e-4);
  EXPECT_EQ(b.extents, (eng::Vec3{0, 0, 0}));
}

TEST(SpriteRenderer, MaterialFallsBackToTheDefaultAndCopiesKeepEveryField) {
  eng::GameObject o("o");
  auto* sr = o.addComponent<eng::SpriteRenderer>();
  ASSERT_NE(sr->material(), nullptr);
  EXPECT_EQ(sr->material()->kind(), eng::MaterialKind::Normal);
  auto flash = eng::Material::create("WhiteMaterial", eng::MaterialKind::Flash);
  sr->setMaterial(flash);
  sr->setColor({1, 0, 0, 0.5f});
  sr->setSortingOrder(7);
  sr->setFlipY(true);
  auto copy = o.cloneTree();
  auto* c = copy->getComponent<eng::SpriteRenderer>();
  ASSERT_NE(c, nullptr);
  // Pointers are compared: the clone shares the material and does not duplicate it.
  EXPECT_EQ(c->material(), flash);
  EXPECT_EQ(c->color(), (eng::Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(c->sortingOrder(), 7);
  EXPECT_TRUE(c->flipY());
}

TEST(Sprite, SizeInUnitsAndBadPixelsPerUnitAreRefused) {
  eng::LogCapture logs;
  eng::setLogToStderr(false);
  // 64 x 32 pixels at 32 per unit give 2 x 1 units.
  auto s = eng::Sprite::create(eng::PixelBuffer(64, 32), 32, {0, 1});
  EXPECT_FLOAT_EQ(s->width(), 2);
  EXPECT_FLOAT_EQ(s->height(), 1);
  // Zero cannot serve as a divisor, so 100 takes its place and one line is logged.
  auto bad = eng::Sprite::create(eng::PixelBuffer(64, 32), 0);
  EXPECT_FLOAT_EQ(bad->pixelsPerUnit(), 100);
  EXPECT_EQ(logs.countContaining("pixels per unit"), 1);
  EXPECT_NE(s->id(), bad->id());
}

}  // namespace
