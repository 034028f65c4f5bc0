/*
 * Flies an object through a one-object scene and checks which trail points are laid, how they age
 * and when they go. The fixture loads the scene, which fills in the object and trail pointers the
 * tests use, and each test then steps the engine in fixed frames. Ages are therefore exact
 * multiples of 0.1 s, set against a lifetime of 0.45 s.
 */
#include <gtest/gtest.h>

#include "eng/animation.h"
#include "eng/engine.h"
#include "eng/render.h"

namespace {

struct TrailFixture : ::testing::Test {
  eng::Engine engine;
  eng::GameObject* bullet = nullptr;
  eng::TrailRenderer* trail = nullptr;
  TrailFixture() {
    engine.addSystem(std::make_shared<eng::AnimationSystem>());
    engine.registerScene(0, "s", [this](eng::Scene& s) {
      bullet = &s.createObject("Proyectile");
      trail = bullet->addComponent<eng::TrailRenderer>();
      trail->setTime(0.45f);
    });
    engine.loadSceneNow(0);
  }
  // Moves the bullet up by `step` each frame of 0.1 s.
  void fly(int frames, float step) {
    // The move comes before the frame runs, so the first point is laid at y = step, not at the
    // start.
    for (int i = 0; i < frames; ++i) {
      eng::Vec3 p = bullet->transform().localPosition();
      bullet->transform().setLocalPosition({p.x, p.y + step, 0});
      engine.run(1, 0.1);
    }
  }
};

TEST_F(TrailFixture, PointsAreLaidWhereTheObjectPassedAndAgeOut) {
  fly(3, 1);
  ASSERT_EQ(trail->points().size(), 3u);
  EXPECT_EQ(trail->points().front().position, (eng::Vec2{0, 1}));
  EXPECT_NEAR(trail->points().front().age, 0.2f, 1e-4);
  EXPECT_EQ(trail->points().back().position, (eng::Vec2{0, 3}));
  EXPECT_FLOAT_EQ(trail->points().back().age, 0);

  // Ages 0.2, 0.1 and 0 become 0.5, 0.4 and 0.3, so only the first is past 0.45.
  fly(3, 0);  // standing still adds nothing new; the oldest pass 0.45 s and go
  ASSERT_EQ(trail->points().size(), 2u);
  EXPECT_EQ(trail->points().front().position, (eng::Vec2{0, 2}));
  fly(3, 0);
  EXPECT_TRUE(trail->points().empty());
}

TEST_F(TrailFixture, NotEmittingAddsNothingAndDisablingForgetsThePoints) {
  fly(2, 1);
  trail->setEmitting(false);
  fly(2, 1);
  ASSERT_EQ(trail->points().size(), 2u);
  EXPECT_EQ(trail->points().back().position, (eng::Vec2{0, 2}));
  trail->setEmitting(true);
  trail->setEnabled(false);
  // No frame has run since the disabling: the points go at once.
  EXPECT_TRUE(trail->points().empty());
  fly(2, 1);
  EXPECT_TRUE(trail->points().empty());
  trail->setEnabled(true);
  fly(1, 1);
  EXPECT_EQ(trail->points().size(), 1u);
}

TEST_F(TrailFixture, TimeScaleZeroFreezesAgeingAndCopiesStartEmpty) {
  fly(2, 1);
  eng::Time::setTimeScale(0);
  fly(10, 0);
  // Time scale is global, so it is restored before an ASSERT can leave the test.
  eng::Time::setTimeScale(1);
  ASSERT_EQ(trail->points().size(), 2u);
  EXPECT_NEAR(trail->points().front().age, 0.1f, 1e-4);

  trail->setMaterial(eng::Material::create("blueMaterial", eng::MaterialKind::Tint, {0, 0, 1, 1}));
  auto copy = bullet->cloneTree();
  auto* t = copy->getComponent<eng::TrailRenderer>();
  EXPECT_TRUE(t->points().empty());
  EXPECT_FLOAT_EQ(t->time(), 0.45f);
  EXPECT_EQ(t->material()->name(), "blueMaterial");
}

}  // namespace
