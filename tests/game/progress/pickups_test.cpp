// Power-up pickups sliding into the plane's column, stars falling and being caught, and the star
// spawner's waits and columns.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "eng/time.h"
#include "game/battle_world.h"
#include "game/progress/CreateStars.h"
#include "game/progress/KeepScore.h"
#include "game/progress/PowersScript.h"
#include "game/progress/StarScript.h"

namespace {

using battle_test::kScreenRight;
using battle_test::World;

// The plane pointer is null until the scene builder in loadField runs, so a test calls loadField
// before it touches the plane or drops anything into the active scene.
struct Pickups : World {
  eng::GameObject* plane = nullptr;

  // The extra builder runs last, when the camera and the plane already exist, and an empty one is
  // skipped. It is captured by copy, so the scene builder does not depend on the caller's argument
  // staying alive.
  void loadField(std::function<void(eng::Scene&)> extra = {}) {
    load([=, this](eng::Scene& s) {
      addMainCamera(s, 0);
      plane = &s.createObject("Player");
      plane->setTag("Player");
      plane->transform().setPosition({0, -4, 0});
      if (extra) extra(s);
    });
  }
  // Gravity is off, so the given fall speed is the body's only vertical motion. It is a signed
  // velocity: -1 moves the pickup down, 0 leaves it at its height.
  eng::GameObject& pickup(eng::Vec3 at, float fall = 0) {
    auto& p = eng::activeScene().createObject("power2_pref(Clone)");
    p.setTag("tagpower");
    p.transform().setPosition(at);
    auto* body = p.addComponent<eng::Rigidbody2D>();
    body->setGravityScale(0);
    body->setVelocity({0, fall});
    p.addComponent<PowersScript>();
    return p;
  }
  eng::GameObject& thing(const char* name, const char* tag) {
    auto& o = eng::activeScene().createObject(name);
    o.setTag(tag);
    return o;
  }
};

TEST_F(Pickups, SlideIntoThePlanesColumnAtTwoUnitsPerSecondWithoutOvershooting) {
  loadField();
  auto& inColumn = pickup({0, 2, 0});
  auto& aside = pickup({1, 2, 3});  // dropped off the battle's plane of depth
  auto& falling = pickup({-1, 2, 0}, -1);
  // At 2 units per second a quarter second covers 0.5, from x = 1 to 0.5. It is 12.5 steps of 0.02
  // s, so 12 or 13 steps give 0.52 or 0.48, which the tolerance of 0.021 accepts.
  engine.runFor(0.25, 0.02);
  EXPECT_FLOAT_EQ(inColumn.transform().position().x, 0);
  EXPECT_NEAR(aside.transform().position().x, 0.5f, 0.021f);
  EXPECT_FLOAT_EQ(aside.transform().position().y, 2) << "the height is the body's business";
  EXPECT_FLOAT_EQ(aside.transform().position().z, 0);
  EXPECT_LT(falling.transform().position().y, 2);
  // The last 0.5 units need 0.25 s, so this run goes on well past the arrival. The exact
  // comparisons below would fail if a pickup stepped over the column and swung around it.
  engine.runFor(0.5, 0.02);
  EXPECT_FLOAT_EQ(aside.transform().position().x, 0);
  EXPECT_FLOAT_EQ(falling.transform().position().x, 0);

  // The plane moves on: the pickups follow at no more than 2 units per second.
  plane->transform().setPosition({2, -4, 0});
  // Half a second covers one of the two units to the plane's new column, and the full second after
  // it is more than enough for the other.
  engine.runFor(0.5, 0.02);
  EXPECT_NEAR(aside.transform().position().x, 1.0f, 0.021f);
  engine.runFor(1.0, 0.02);
  EXPECT_FLOAT_EQ(aside.transform().position().x, 2);

  // Without a plane they are left to their bodies.
  eng::destroy(plane);
  // This frame lets the plane's removal take effect before the sideways push. From x = 2, half a
  // second at -1 then ends at 1.5, give or take about one step of 0.02.
  engine.frame(0.02);
  aside.getComponent<eng::Rigidbody2D>()->setVelocity({-1, 0});
  engine.runFor(0.5, 0.02);
  EXPECT_NEAR(aside.transform().position().x, 1.5f, 0.03f);
}

TEST_F(Pickups, OnlyThePlaneRemovesThem) {
  loadField();
  // A Ref turns false once its object is gone, so the test can still ask about a pickup after its
  // removal, where a plain reference would dangle.
  eng::Ref<eng::GameObject> a = &pickup({1, 2, 0});
  eng::Ref<eng::GameObject> b = &pickup({-1, 2, 0});
  engine.frame(0.02);
  touch(*a, thing("Enemy(Clone)", "Enemy"));
  touch(*a, thing("Proyectile(Clone)", "Proyectile"));
  engine.frame(0.02);
  EXPECT_TRUE(a);
  touch(*a, *plane);
  touch(*b, *plane);
  engine.frame(0.02);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
}

struct Stars : Pickups {
  // The rotation is in degrees per frame, not per second. Gravity is off, so the fall that the
  // tests measure comes from StarScript.
  eng::GameObject& star(eng::Vec3 at, float rotate = -3) {
    auto& s = eng::activeScene().createObject("Star(Clone)");
    s.setTag("Star");
    s.transform().setPosition(at);
    s.addComponent<eng::Rigidbody2D>()->setGravityScale(0);
    s.addComponent<StarScript>(rotate);
    return s;
  }
};

TEST_F(Stars, FallSpinPerFrameAndAreRemovedOneScreenBelowTheBottom) {
  loadField();
  eng::Ref<eng::GameObject> s = &star({0, 0, 0});
  // Ten frames at -3 degrees each give -30, whatever the length of a frame.
  engine.run(10, 0.02);
  EXPECT_FLOAT_EQ(s->getComponent<eng::Rigidbody2D>()->velocity().y, -0.98f);
  EXPECT_FLOAT_EQ(s->transform().rotation(), -30);

  // Paused: no fall, the spin goes on.
  eng::Time::setTimeScale(0);
  float y = s->transform().position().y;
  engine.run(10, 0.02);
  EXPECT_FLOAT_EQ(s->transform().position().y, y);
  EXPECT_FLOAT_EQ(s->transform().rotation(), -60);
  // Time has to run again here, or the low star below would hang in place and never reach its
  // limit.
  eng::Time::setTimeScale(1);

  // At 0.98 units per second this star is at about -9.92 after one frame and about -10.1 after the
  // next 0.2 s, so the two checks enclose the height at which it is removed.
  eng::Ref<eng::GameObject> low = &star({0, -9.9f, 0}, 5);
  engine.frame(0.02);
  EXPECT_TRUE(low);
  engine.runFor(0.2, 0.02);
  EXPECT_FALSE(low);
  EXPECT_EQ(KeepScore::starScore, 0);
}

TEST_F(Stars, ThePlaneCatchesThemAndNothingElseDoes) {
  loadField();
  eng::Ref<eng::GameObject> s = &star({0, 0, 0});
  engine.frame(0.02);
  touch(*s, thing("Enemy(Clone)", "Enemy"));
  engine.frame(0.02);
  EXPECT_TRUE(s);
  EXPECT_FALSE(KeepScore::changeStarScore);
  // The score and its flag change within the touch itself, before any frame runs, while the star's
  // removal is checked only after the next frame.
  touch(*s, *plane);
  EXPECT_EQ(KeepScore::starScore, 1);
  EXPECT_TRUE(KeepScore::changeStarScore);
  engine.frame(0.02);
  EXPECT_FALSE(s);
}

// Notes when each star is created and how wide it is.
class StarProbe : public eng::Script<StarProbe> {
 public:
  // The list is shared by all probes and outlives their stars, so a test clears it before it
  // counts on the contents.
  static std::vector<double>& times() {
    static std::vector<double> t;
    return t;
  }
  void onEnable() override { times().push_back(eng::Time::time()); }
};

TEST_F(Stars, TheSpawnerWaitsFiveToFourteenWholeSecondsAndKeepsStarsOnScreen) {
  StarProbe::times().clear();
  auto prefab = eng::Resources::addPrefab("Star");
  eng::GameObject& t = prefab->root();
  t.setTag("Star");
  // The width of 0.8 gives the half width of 0.4 with which the column checks at the end find a
  // star's edges.
  t.addComponent<eng::SpriteRenderer>(battle_test::makeSprite(0.8f, 0.8f));
  t.addComponent<eng::Rigidbody2D>()->setGravityScale(0);
  t.addComponent<StarProbe>();
  loadField([&](eng::Scene& s) {
    s.createObject("stars").addComponent<CreateStars>()->starPrefab = prefab;
  });
  engine.frame(0.05);  // the spawner starts
  const double t0 = eng::Time::time();

  std::vector<float> columns;
  // Each star is recorded and destroyed right after the frame that made it, and one already marked
  // for removal is skipped. This keeps one column per creation time, which the later count of 60
  // relies on.
  while (StarProbe::times().size() < 60) {
    size_t before = StarProbe::times().size();
    engine.frame(0.05);
    if (StarProbe::times().size() > before) {
      for (auto* s : eng::findAllWithTag("Star")) {
        if (s->destroyRequested()) continue;
        EXPECT_FLOAT_EQ(s->transform().position().y, 5);
        columns.push_back(s->transform().position().x);
        eng::destroy(s);
      }
    }
  }
  std::set<long> waits;
  double last = t0;
  for (double at : StarProbe::times()) {
    double gap = at - last;
    // The first gap runs from the spawner's start and the others from star to star. A wait of 5.5
    // s would be 0.5 away from a whole second and fail here.
    EXPECT_NEAR(gap, std::round(gap), 0.011);
    waits.insert(std::lround(gap));
    last = at;
  }
  EXPECT_EQ(*waits.begin(), 5);
  EXPECT_EQ(*waits.rbegin(), 14);
  EXPECT_EQ(waits.size(), 10u) << "every whole second from 5 to 14 occurs in 60 waits";
  ASSERT_EQ(columns.size(), 60u);
  for (float x : columns) {
    // A star's position is its centre, so half its width is taken off on the left and added on the
    // right to test the whole picture against the screen.
    EXPECT_GE(x - 0.4f, -kScreenRight);
    EXPECT_LE(x + 0.4f, kScreenRight);
  }
}

}  // namespace
