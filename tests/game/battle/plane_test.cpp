// The player's plane: hits and the end of the run, the shield, power-ups and their expiry,
// steering and the fire flag, and the score routine bosses pay out with.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "eng/device.h"
#include "eng/input.h"
#include "eng/time.h"
#include "game/battle/plane_fixture.h"

namespace {

using battle_test::PlaneWorld;

using Plane = PlaneWorld;

// Each index is set before its load, and 0 sits between two other values, so a plane that kept the
// previous model or fell back to the first sprite would fail one of the passes.
TEST_F(Plane, WearsTheModelChosenInTheMenus) {
  for (int model : {7, 0, 9}) {
    SpriteChangerPlane::planeIndice = model;
    loadPlane();
    EXPECT_EQ(plane->getComponent<eng::SpriteRenderer>()->sprite(),
              camera->getComponent<CreateEnemies>()->possibleEnemies[size_t(model)])
        << model;
  }
}

TEST_F(Plane, ThreeHitsAreAbsorbedAndTheFourthEndsTheRun) {
  loadPlane();
  // Taken before the first hit, so the end of each flash is compared with the material the plane
  // really started with.
  const std::string own = planeMaterial();
  // The counter belongs to the device and the World constructor does not reset it, so only
  // differences from this reading mean anything.
  const int vibrationsBefore = eng::Device::vibrationCount();
  // Health starts at 3, so the hits take it 3, 2, 1, 0 and the fourth leaves it at 0 rather than
  // -1. That last hit, taken at zero, is the one that ends the run.
  for (int expected : {2, 1, 0, 0}) {
    touchPlane("Enemy(Clone)", "Enemy");
    EXPECT_EQ(player->playerHealth, expected);
    EXPECT_EQ(planeMaterial(), "almaterial");
    EXPECT_TRUE(sources[2]->isPlaying()) << "damage sound";
    // The test clips last a second but a pass advances only 0.12 s; without this, the damage sound
    // of one hit would still satisfy the check for the next.
    stopAll();
    engine.runFor(0.12, 0.02);
    EXPECT_EQ(planeMaterial(), own) << "the flash lasts 0.1 s";
  }
  // One log line and one vibration after four hits show that the three absorbed ones triggered
  // neither.
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(logs.count("Game over screen"), 1);
  EXPECT_EQ(eng::Device::vibrationCount() - vibrationsBefore, 1);
  // The plane stays in the scene after the end, which is what makes the fifth hit below possible.
  EXPECT_FALSE(plane->destroyRequested());

  touchPlane("EnemyProyectile(Clone)", "EnemyProyectile");
  EXPECT_EQ(logs.count("Game over screen"), 2) << "every further hit repeats the end";
  EXPECT_EQ(eng::Device::vibrationCount() - vibrationsBefore, 2);
  EXPECT_EQ(player->playerHealth, 0);
}

TEST_F(Plane, AnExtraLifeAtZeroHealthLetsTheNextHitThrough) {
  loadPlane();
  // Written directly instead of through hits, so the run has not ended and the closed panel at the
  // end of the test is meaningful.
  player->playerHealth = 0;
  touchPlane("power4_pref(Clone)", "tagpower");
  EXPECT_EQ(player->playerHealth, 1);
  touchPlane("power4_pref(Clone)", "tagpower");
  EXPECT_EQ(player->playerHealth, 2) << "no upper limit";
  // These two hits take health from 2 to 1 to 0. Reaching zero is not the end; the run ends only
  // with a hit taken while health is already zero.
  touchPlane("Enemy(Clone)", "Enemy");
  touchPlane("Enemy(Clone)", "Enemy");
  EXPECT_EQ(player->playerHealth, 0);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(Plane, TheShieldAbsorbsEnemiesAndTheirBullets) {
  loadPlane();
  // Switched on by hand: a pickup would also play its own sound and break the check that nothing
  // is playing.
  shield->setActive(true);
  const std::string own = planeMaterial();
  for (const char* tag : {"Enemy", "EnemyProyectile"}) {
    touchPlane(std::string(tag) + "(Clone)", tag);
    EXPECT_EQ(player->playerHealth, 3) << tag;
    EXPECT_EQ(planeMaterial(), own) << tag;
    EXPECT_EQ(playing(), std::vector<int>{}) << tag;
  }
}

TEST_F(Plane, StarsPlayTheirSoundAndOtherTagsDoNothing) {
  loadPlane();
  touchPlane("Star(Clone)", "Star");
  EXPECT_EQ(playing(), std::vector<int>{3});
  EXPECT_TRUE(logs.has("Star collected"));
  stopAll();
  touchPlane("wall", "Untagged");
  EXPECT_EQ(playing(), std::vector<int>{});
  EXPECT_EQ(player->playerHealth, 3);
}

TEST_F(Plane, PickupsAreLoggedAndAlwaysPlayThePowerSound) {
  loadPlane();
  // The tag makes an object a pickup and its name selects the effect. This one has the tag with an
  // unknown name, so it gets the log lines and the sound but no power.
  touchPlane("mystery(Clone)", "tagpower");
  EXPECT_TRUE(logs.has("mystery(Clone)"));
  EXPECT_TRUE(logs.has("Unidentified power"));
  EXPECT_EQ(playing(), std::vector<int>{6});
  stopAll();

  // With no shield linked, the pickup must still be logged and heard, and the failure must end in
  // a log line, not a crash.
  player->defShield = nullptr;
  touchPlane("power2_pref(Clone)", "tagpower");
  EXPECT_TRUE(logs.has("Power 2 collected"));
  EXPECT_TRUE(logs.has("Error when invoking shield"));
  EXPECT_EQ(playing(), std::vector<int>{6});
  // Emptied so that whatever is logged in the next 21 s, just past the 20 s lifetime, could only
  // come from an expiry.
  logs.clear();
  engine.runFor(21, 0.05);
  EXPECT_EQ(logs.lines().size(), 0u) << "no expiry was scheduled for the missing shield";
}

// Each timed power-up picked at 0 s, again while active, and once more at 25 s after it ended.
// The first expiry always ends it at 20 s; only the shield and the big bullet schedule another
// expiry on the second pickup, which then cuts the third one short.
struct Expiry {
  const char* pickup;
  // Seconds after the first pickup; it must stay below 20 so that the power is still active when
  // it is taken again.
  float secondPickup;
  // True if the second pickup schedules its own expiry. Taken at 15 s it fires at 35 s, ten
  // seconds into the third pickup's time.
  bool secondPickupExpires;
  // Looks at the effect itself. The speeds compared in the table hold for projectile type 0: 5.5
  // doubled is 11, and the big bullet flies at 6.
  std::function<bool(PlaneWorld&)> active;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the pickup's name in
// failures instead of raw bytes.
void PrintTo(const Expiry& e, std::ostream* os) {
  *os << e.pickup;
}

struct PowerExpiry : PlaneWorld, ::testing::WithParamInterface<Expiry> {};

TEST_P(PowerExpiry, EndsTwentySecondsAfterTheFirstPickup) {
  const Expiry& c = GetParam();
  loadPlane();
  const double t0 = eng::Time::time();
  // Runs up to a moment counted from t0, not for a duration, so step rounding does not add up over
  // the test. Calls must go forward in time.
  auto at = [&](double t) { engine.runFor(t0 + t - eng::Time::time(), 0.02); };
  auto pick = [&] { touchPlane(std::string(c.pickup) + "(Clone)", "tagpower"); };
  ASSERT_FALSE(c.active(*this));
  pick();
  EXPECT_TRUE(c.active(*this));
  at(c.secondPickup);
  pick();
  at(c.secondPickup + 0.5);
  EXPECT_TRUE(c.active(*this));
  at(19.9);
  EXPECT_TRUE(c.active(*this));
  at(20.1);
  EXPECT_FALSE(c.active(*this));
  at(25);
  pick();
  // For the shield this is 35.1 s: the third pickup alone would last until 45 s, but the expiry
  // from 15 s has just ended it. For power-up 1 it is 30.1 s and the effect is still on.
  at(c.secondPickup + 20.1);
  EXPECT_EQ(c.active(*this), !c.secondPickupExpires);
}

INSTANTIATE_TEST_SUITE_P(
    Powers, PowerExpiry,
    ::testing::Values(Expiry{"power1_pref", 10, false,
                             [](PlaneWorld& w) { return w.player->BulletSpeed == 11.0f; }},
                      Expiry{"power2_pref", 15, true,
                             [](PlaneWorld& w) { return w.shield->activeSelf(); }},
                      Expiry{"power3_pref", 15, true,
                             [](PlaneWorld& w) { return w.player->BulletSpeed == 6.0f; }}),
    [](const auto& info) { return std::string(info.param.pickup); });

TEST_F(Plane, FasterFiringAndTheBigBulletShareTheSpeedAndTheLatestChangeWins) {
  SpriteChanger::proyIndice = 2;  // interval 0.6, speed 9.5; doubled 19; big 10
  loadPlane();
  const double t0 = eng::Time::time();
  auto at = [&](double t) { engine.runFor(t0 + t - eng::Time::time(), 0.02); };
  // A centred stick raises the fire flag without moving the plane sideways.
  holdStick(0);
  touchPlane("power1_pref(Clone)", "tagpower");
  at(5);
  touchPlane("power3_pref(Clone)", "tagpower");
  struct Window {
    double from, to;
    double interval;
    float speed;
    bool big;
  };
  // Power-up 1 expires at 20 and takes the speed back with it; the big bullet lasts until 25.
  for (Window w : {Window{6, 8, 0.3, 10, true}, Window{21, 23, 0.6, 9.5f, true},
                   Window{26, 28, 0.6, 9.5f, false}}) {
    // Each window opens a second after a change at 5, 20 or 25 s. The longest interval here is 0.6
    // s, so a wait begun under the old settings is over by then.
    at(w.from);
    auto& shots = battle_test::BulletProbe::shots();
    shots.clear();
    at(w.to);
    ASSERT_GE(shots.size(), 3u) << w.from;
    for (size_t i = 0; i < shots.size(); ++i) {
      EXPECT_FLOAT_EQ(shots[i].speed, w.speed) << w.from;
      EXPECT_EQ(shots[i].name.find("bigProjectile") != std::string::npos, w.big) << w.from;
      if (i > 0) {
        EXPECT_NEAR(shots[i].time - shots[i - 1].time, w.interval, 0.021) << w.from;
      }
    }
  }
}

// Steering at each physics step, and what it does to the fire flag.
struct Steer {
  const char* what;
  bool right, left, stickHeld;
  float stick;
  bool fireBefore;
  float speed;
  bool fireAfter;
};

void PrintTo(const Steer& s, std::ostream* os) {
  *os << s.what;
}

struct Steering : PlaneWorld, ::testing::WithParamInterface<Steer> {};

TEST_P(Steering, SetsTheSidewaysSpeedAndTheFireFlag) {
  const Steer& c = GetParam();
  loadPlane();
  // The stick comes first because holding it raises the fire flag, which would overwrite the value
  // this case wants to start from.
  if (c.stickHeld) holdStick(c.stick);
  firingButton::shouldFire = c.fireBefore;
  // Both keys are written in each case, released ones too, so no case depends on the keys of
  // another.
  eng::Input::setKey(eng::Key::Right, c.right);
  eng::Input::setKey(eng::Key::Left, c.left);
  float x0 = plane->transform().position().x;
  engine.frame(0.02);
  EXPECT_NEAR(plane->getComponent<eng::Rigidbody2D>()->velocity().x, c.speed, 1e-5);
  EXPECT_EQ(plane->getComponent<eng::Rigidbody2D>()->velocity().y, 0);
  EXPECT_NEAR(plane->transform().position().x - x0, c.speed * 0.02f, 1e-4);
  EXPECT_EQ(firingButton::shouldFire, c.fireAfter);
}

// The right key beats the left one, and either beats the stick. Keys raise the flag, the stick
// leaves it as it was, and no input lowers it. The stick scales the speed: 0.5 of 4.3 is 2.15.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Steering,
    ::testing::Values(Steer{"RightKey", true, false, false, 0, false, 4.3f, true},
                      Steer{"LeftKey", false, true, false, 0, false, -4.3f, true},
                      Steer{"BothKeysGoRight", true, true, false, 0, false, 4.3f, true},
                      Steer{"KeyOverridesStick", false, true, true, 1, false, -4.3f, true},
                      Steer{"StickLeavesFlagRaised", false, false, true, 0.5f, true, 2.15f, true},
                      Steer{"StickLeavesFlagLowered", false, false, true, -1, false, -4.3f, false},
                      Steer{"NothingHeld", false, false, false, 0, true, 0, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Plane, ReleasingTheStickStopsThePlaneAndTheFiring) {
  loadPlane();
  holdStick(1);
  engine.runFor(1.0, 0.02);
  EXPECT_GT(plane->transform().position().x, 2.0f);
  EXPECT_FALSE(battle_test::BulletProbe::shots().empty());
  releaseStick();
  engine.frame(0.02);
  EXPECT_EQ(plane->getComponent<eng::Rigidbody2D>()->velocity().x, 0);
  EXPECT_FALSE(firingButton::shouldFire);
  // The next 3 s hold at least three ticks of the 0.8 s cadence, so a flag that was still raised
  // would add shots.
  size_t fired = battle_test::BulletProbe::shots().size();
  engine.runFor(3, 0.02);
  EXPECT_EQ(battle_test::BulletProbe::shots().size(), fired);
}

TEST_F(Plane, TheScoreRoutineAddsOnePointEveryFifthOfASecond) {
  loadPlane();
  struct Case {
    int lim;
    int afterOneSecond;
    int atEnd;
  };
  // Limits 10 and 30 both give five points after one second, so the rate does not depend on the
  // total. Zero and a negative limit add nothing and leave the change flag down.
  for (Case c : {Case{10, 5, 10}, Case{30, 5, 30}, Case{0, 0, 0}, Case{-3, 0, 0}}) {
    KeepScore::totalScore = 0;
    KeepScore::changeTotalScore = false;
    player->AumentarPuntaje(c.lim);
    engine.runFor(1.01, 0.02);
    EXPECT_EQ(KeepScore::totalScore, c.afterOneSecond) << c.lim;
    EXPECT_EQ(KeepScore::changeTotalScore, c.lim > 0) << c.lim;
    // For a limit of 10 this is 1.5 s more, about 2.5 s in all. The points need only 2 s, so the
    // rest shows that the score stops at the limit.
    engine.runFor(0.2 * std::max(c.lim, 0) - 1.0 + 0.5, 0.02);
    EXPECT_EQ(KeepScore::totalScore, c.atEnd) << c.lim;
  }
}

}  // namespace
