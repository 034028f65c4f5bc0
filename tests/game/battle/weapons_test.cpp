// The plane's weapon: cadence, speed, sprite and trail per projectile type and power-up, the fire
// flag against the cadence, failed shots, and the bullets' own limits.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "eng/time.h"
#include "game/battle/plane_fixture.h"

namespace {

using battle_test::BulletProbe;
using battle_test::PlaneWorld;

struct Fire {
  // Both the menu's projectile choice and the index into the list of bullet sprites.
  int type;
  const char* power;  // the pickup taken before firing, or nullptr
  // Seconds between shots with the pickup's effect already included, as is the speed.
  double interval;
  float speed;
  const char* trail;
  bool big;
};

// Streaming a null character pointer is undefined behaviour, so a missing pickup gets words of its
// own.
void PrintTo(const Fire& f, std::ostream* os) {
  *os << "type " << f.type << " after " << (f.power ? f.power : "no pickup");
}

struct Firing : PlaneWorld, ::testing::WithParamInterface<Fire> {};

TEST_P(Firing, CadenceSpeedSpriteAndTrailFollowTheTypeAndThePowerUp) {
  const Fire& c = GetParam();
  SpriteChanger::proyIndice = c.type;
  loadPlane();
  // Taken before the stick is held, so even the first recorded shot already has the pickup's speed
  // and look.
  if (c.power) touchPlane(std::string(c.power) + "(Clone)", "tagpower");
  holdStick(0);
  // The first wait began with the type's own interval, before the pickup.
  engine.runFor(0.8 + 4 * c.interval + 0.05, 0.01);
  const auto& shots = BulletProbe::shots();
  // The 0.8 s covers the longest first wait and four intervals follow it. Type 0 fires at 0.8,
  // 1.6, 2.4, 3.2 and 4.0 s; type 4 with faster firing gets seven shots into its 1.65 s.
  ASSERT_GE(shots.size(), 4u);
  for (size_t i = 0; i < shots.size(); ++i) {
    SCOPED_TRACE(i);
    if (i > 0) {
      // Shots fall on engine steps of 0.01 s, so a gap may be off by one step.
      EXPECT_NEAR(shots[i].time - shots[i - 1].time, c.interval, 0.0101);
    }
    EXPECT_FLOAT_EQ(shots[i].speed, c.speed);
    EXPECT_EQ(shots[i].trail, c.trail);
    EXPECT_EQ(shots[i].name, c.big ? "bigProjectile(Clone)" : "Proyectile(Clone)");
    // The big bullet has one sprite for all types; only the normal bullet takes its sprite by
    // type.
    EXPECT_EQ(shots[i].sprite, c.big ? bigSprite : bulletSprites[size_t(c.type)]);
    EXPECT_EQ(shots[i].position, (eng::Vec3{0, -4 + 0.9f, 0})) << "just ahead of the plane";
  }
}

constexpr const char* kFast = "power1_pref";
constexpr const char* kBig = "power3_pref";

// Faster firing halves the interval and doubles the speed: 0.8 s and 5.5 become 0.4 s and 11. The
// big bullet keeps the interval, adds 0.5 to the speed and has a yellow trail whatever the type.
INSTANTIATE_TEST_SUITE_P(Types, Firing,
                         ::testing::Values(Fire{0, nullptr, 0.8, 5.5f, "yellowMaterial", false},
                                           Fire{1, nullptr, 0.7, 7.5f, "blueMaterial", false},
                                           Fire{2, nullptr, 0.6, 9.5f, "greenMaterial", false},
                                           Fire{3, nullptr, 0.5, 11.5f, "redMaterial", false},
                                           Fire{4, nullptr, 0.4, 13.5f, "violetMaterial", false},
                                           Fire{0, kFast, 0.4, 11, "yellowMaterial", false},
                                           Fire{1, kFast, 0.35, 15, "blueMaterial", false},
                                           Fire{2, kFast, 0.3, 19, "greenMaterial", false},
                                           Fire{3, kFast, 0.25, 23, "redMaterial", false},
                                           Fire{4, kFast, 0.2, 27, "violetMaterial", false},
                                           Fire{0, kBig, 0.8, 6, "yellowMaterial", true},
                                           Fire{1, kBig, 0.7, 8, "yellowMaterial", true},
                                           Fire{2, kBig, 0.6, 10, "yellowMaterial", true},
                                           Fire{3, kBig, 0.5, 12, "yellowMaterial", true},
                                           Fire{4, kBig, 0.4, 14, "yellowMaterial", true}),
                         [](const auto& info) {
                           // Gives names such as Plain0, Fast3 or Big4, which must be unique
                           // within the suite.
                           const Fire& f = info.param;
                           return std::string(f.power ? (f.big ? "Big" : "Fast") : "Plain") +
                                  std::to_string(f.type);
                         });

using Weapon = PlaneWorld;

TEST_F(Weapon, TheCadenceRunsWithoutTheFlagAndAPressFiresAtTheNextTick) {
  loadPlane();  // type 0: a tick every 0.8 s from the start
  const double t0 = eng::Time::time();
  // Passes the tick at 0.8 s with the flag down. That tick fires nothing, but it still sets the
  // next one at 1.6 s.
  engine.runFor(1.0, 0.01);
  EXPECT_TRUE(BulletProbe::shots().empty());
  holdStick(0);
  // Stops just short of the tick at 1.6 s. A cadence restarted by the press would fire at 1.8 s
  // instead, and the check below would fail.
  engine.runFor(t0 + 1.55 - eng::Time::time(), 0.01);
  EXPECT_TRUE(BulletProbe::shots().empty()) << "no shot at the press itself";
  engine.runFor(0.1, 0.01);
  ASSERT_EQ(BulletProbe::shots().size(), 1u);
  EXPECT_NEAR(BulletProbe::shots()[0].time - t0, 1.6, 0.0101);
  EXPECT_TRUE(sources[1]->isPlaying()) << "laser sound";
}

TEST_F(Weapon, AMissingBigBulletTemplateLosesEveryShotUntilTheExpiry) {
  loadPlane();
  // Removed only after the plane has loaded, and the shots still fail: the template is looked up
  // by name when it is needed.
  eng::Resources::remove("bigProjectile");
  touchPlane("power3_pref(Clone)", "tagpower");
  holdStick(0);
  // Silences what the pickup started, so a playing laser source can only come from the shots.
  stopAll();
  engine.runFor(2.5, 0.02);  // ticks at 0.8, 1.6, 2.4
  EXPECT_TRUE(BulletProbe::shots().empty());
  // One error per tick: a failed shot does not stop the cadence.
  EXPECT_EQ(logs.count("Error al instanciar proyectil", eng::LogLevel::Error), 3);
  EXPECT_TRUE(sources[1]->isPlaying()) << "the laser sound plays before the shot fails";
  // Ends at 21.5 s. The power-up expires at 20 s and the tick at 20.8 s then fires a normal
  // bullet.
  engine.runFor(19, 0.02);
  EXPECT_FALSE(BulletProbe::shots().empty()) << "the normal bullet is back after 20 s";
}

TEST_F(Weapon, AMissingTrailMaterialLeavesTheBulletWithoutOne) {
  SpriteChanger::proyIndice = 3;
  loadPlane();
  eng::Resources::remove("redMaterial");
  holdStick(0);
  engine.runFor(0.6, 0.02);
  ASSERT_EQ(BulletProbe::shots().size(), 1u);
  EXPECT_EQ(BulletProbe::shots()[0].trail, "");
  // A missing material costs only the trail and does not count as a failed shot, unlike the
  // missing sprite or trail component in the next test.
  EXPECT_EQ(logs.count("Error al instanciar proyectil"), 0);
}

TEST_F(Weapon, AShotThatFailsPartWayLeavesNoBulletBehind) {
  struct Case {
    const char* what;
    std::function<void(PlaneWorld&)> breakIt;  // before the plane starts
  };
  for (const Case& c : {
           Case{"no sprite for the type",
                [](PlaneWorld& w) {
                  SpriteChanger::proyIndice = 3;
                  // Leaves indexes 0 and 1, so type 3 has no sprite to take.
                  w.bulletSprites.resize(2);
                }},
           Case{"no trail on the template",
                [](PlaneWorld&) {
                  // This template lacks a trail but keeps the probe, so a bullet that survived the
                  // failure would be recorded.
                  eng::GameObject& b = battle_test::addTemplate("Proyectile", "Proyectile");
                  b.addComponent<BulletScript>();
                  b.addComponent<BulletProbe>();
                }},
       }) {
    SCOPED_TRACE(c.what);
    c.breakIt(*this);
    loadPlane();
    holdStick(0);
    engine.runFor(0.9, 0.02);  // one tick: at 0.5 s for type 3, at 0.8 s for type 0
    EXPECT_EQ(logs.count("Error al instanciar proyectil", eng::LogLevel::Error), 1);
    EXPECT_TRUE(BulletProbe::shots().empty());
    // The probe's list alone could miss a half-built bullet, so the scene is searched by tag as
    // well.
    EXPECT_TRUE(eng::findAllWithTag("Proyectile").empty());
    releaseStick();
    logs.clear();
    // The choice is static and would carry over into the next case, which needs type 0 and its
    // tick at 0.8 s.
    SpriteChanger::proyIndice = 0;
  }
}

// Bullets on their own: each flies at its speed and is removed past its limit, or half a second
// after it first touches something.
struct Bullets : battle_test::World {
  // Type and speed are set before any frame runs, so the script starts with them. No collider is
  // needed, because contacts are dispatched by hand.
  eng::GameObject* bullet(int type, float speed, float y) {
    auto& b = eng::activeScene().createObject("bullet");
    b.transform().setPosition({0, y, 0});
    b.addComponent<eng::Rigidbody2D>()->setGravityScale(0);
    auto* script = b.addComponent<BulletScript>();
    script->bulletType = type;
    script->bulletSpeed = speed;
    return &b;
  }
  void SetUp() override {
    load([this](eng::Scene& s) { addMainCamera(s, 0); });
  }
};

TEST_F(Bullets, EachIsRemovedInTheStepThatFindsItPastItsLimit) {
  struct Case {
    int type;
    float speed, y;
    int stepsInside;  // steps after which it has passed its limit but is still there
  };
  // The player's bullets stop at the top edge (y 5); bullets that fly down get one more screen
  // height below the bottom edge (y -10).
  for (Case c : {Case{0, 5, 4.85f, 2}, Case{2, -5, -4.85f, 52}}) {
    // The reference turns false once the object is gone, so it can be tested after the removal,
    // when a raw pointer would dangle.
    eng::Ref<eng::GameObject> b = bullet(c.type, c.speed, c.y);
    // The first bullet goes from 4.85 to 5.05 in two steps of 0.1, the second from -4.85 to -10.05
    // in 52. Each has just crossed its limit, and the next step removes it.
    engine.run(c.stepsInside, 0.02);
    ASSERT_TRUE(b) << c.type;
    EXPECT_NEAR(b->transform().position().y, c.y + c.speed * 0.02f * float(c.stepsInside), 1e-3);
    EXPECT_FLOAT_EQ(b->getComponent<eng::Rigidbody2D>()->velocity().y, c.speed);
    engine.frame(0.02);
    EXPECT_FALSE(b) << c.type;
  }
}

TEST_F(Bullets, AContactRemovesTheBulletHalfASecondLaterWhileItKeepsFlying) {
  eng::Ref<eng::GameObject> b = bullet(0, 2, 0);
  // Lets the bullet's script start before it is touched.
  engine.frame(0.02);
  auto& enemy = eng::activeScene().createObject("Enemy(Clone)");
  touch(*b, enemy);
  float y0 = b->transform().position().y;
  // 0.48 s and then 0.52 s after the contact enclose the half second with one step on either side.
  engine.runFor(0.48, 0.02);
  ASSERT_TRUE(b);
  // About 0.96 units of flight: the contact does not slow the bullet. The tolerance is slightly
  // more than one step of 0.04.
  EXPECT_NEAR(b->transform().position().y - y0, 2 * 0.48f, 0.05f);
  engine.runFor(0.04, 0.02);
  EXPECT_FALSE(b);
}

}  // namespace
