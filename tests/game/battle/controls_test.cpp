// The fire control's flags and joystick fade, and the two screen-bounds clamps.
#include <gtest/gtest.h>

#include <type_traits>

#include "game/battle/Boundaries.h"
#include "game/battle/BoundariesX.h"
#include "game/battle/plane_fixture.h"

namespace {

using battle_test::kScreenRight;
using battle_test::kScreenTop;
using battle_test::PlaneWorld;

using FireControl = PlaneWorld;

TEST_F(FireControl, PressAndReleaseSetAndClearBothFlags) {
  loadPlane();
  fire->onPointerDown({1, {270, 480}});
  EXPECT_TRUE(firingButton::shouldFire);
  EXPECT_TRUE(firingButton::joystickPress);
  fire->onPointerUp({1, {270, 480}});
  EXPECT_FALSE(firingButton::shouldFire);
  EXPECT_FALSE(firingButton::joystickPress);
}

// The flags are class-wide: a finger left on the control when the battle is replaced (another
// finger taps "Play again") must not make the next plane fire by itself.
TEST_F(FireControl, TheFlagsDoNotOutliveTheControl) {
  loadPlane();
  holdStick(0);
  // No pointer-up arrives here, so disabling the control has to clear both flags by itself.
  fire->setEnabled(false);
  EXPECT_FALSE(firingButton::shouldFire);
  EXPECT_FALSE(firingButton::joystickPress);

  holdStick(0);
  loadPlane();  // a new battle while the finger is still down
  // Two seconds hold two firing intervals of 0.8 s, so a flag left standing would show up as
  // shots.
  engine.runFor(2, 0.02);
  EXPECT_TRUE(battle_test::BulletProbe::shots().empty());

  // Flags raised while no control was in the scene are cleared when the next one starts.
  firingButton::shouldFire = firingButton::joystickPress = true;
  loadPlane();
  engine.runFor(2, 0.02);
  EXPECT_TRUE(battle_test::BulletProbe::shots().empty());
  EXPECT_FALSE(firingButton::joystickPress);
}

TEST_F(FireControl, APressReleasedBeforeTheNextStepNeitherMovesNorFires) {
  loadPlane();
  float x = plane->transform().position().x;
  // Full deflection, pressed and released with no frame in between, so no step ever sees the flags
  // raised.
  holdStick(1);
  releaseStick();
  engine.runFor(2, 0.02);
  EXPECT_EQ(plane->transform().position().x, x);
  EXPECT_TRUE(battle_test::BulletProbe::shots().empty());
}

TEST_F(FireControl, HoldingStillFiresAtTheCadenceWithoutMoving) {
  loadPlane();
  float x = plane->transform().position().x;
  holdStick(0);
  engine.runFor(2.5, 0.02);
  EXPECT_EQ(plane->transform().position().x, x);
  // The first shot waits a full interval, and a fourth would come at 3.2 s, after the run has
  // ended.
  EXPECT_EQ(battle_test::BulletProbe::shots().size(), 3u);  // at 0.8, 1.6 and 2.4 s
}

TEST_F(FireControl, FadeGivesBaseAndHandleTheBaseColourAtFortyPercent) {
  loadPlane();
  fire->fadeIn();
  // The fixture builds the joystick base with {0.2, 0.4, 0.6, 1}, so only its alpha changes. The
  // handle is built without that colour and has to take it over from the base, not just turn
  // fainter.
  eng::Color faded{0.2f, 0.4f, 0.6f, 0.4f};
  EXPECT_EQ(eng::find("fixedJoystick")->getComponent<eng::ui::Image>()->color(), faded);
  EXPECT_EQ(eng::find("Handle")->getComponent<eng::ui::Image>()->color(), faded);
}

TEST_F(FireControl, FadeWithoutAJoystickBaseDoesNothing) {
  load([this](eng::Scene& s) {
    addMainCamera(s, 0);
    fire = s.createObject("button").addComponent<firingButton>();
    // There is a Handle but no fixedJoystick, so the fade has no colour to pass on and must leave
    // the handle at its initial white.
    s.createObject("Handle").addComponent<eng::ui::Image>();
  });
  engine.frame(0.02);
  fire->fadeIn();
  EXPECT_EQ(eng::find("Handle")->getComponent<eng::ui::Image>()->color(), eng::Color::white());
  EXPECT_TRUE(logs.lines().empty());
}

// A 1 x 0.5 sprite pushed around and clamped late in the frame.
struct Bounds : battle_test::World {
  eng::GameObject* box = nullptr;
  template <class Clamp>
  void loadBox() {
    load([this](eng::Scene& s) {
      eng::GameObject& cam = addMainCamera(s, 0);
      box = &s.createObject("box");
      box->addComponent<eng::SpriteRenderer>(battle_test::makeSprite(1, 0.5f));
      auto* clamp = box->addComponent<Clamp>();
      // Only Boundaries is handed its camera. The compile-time branch drops this assignment from
      // the BoundariesX version, which therefore needs no cam1 member.
      if constexpr (std::is_same_v<Clamp, Boundaries>)
        clamp->cam1 = cam.getComponent<eng::Camera>();
    });
    engine.frame(0.02);
  }
  // The push is corrected during the frame, so the position is read only after it. Coordinates
  // that a clamp does not limit must come back exactly as pushed.
  eng::Vec3 after(eng::Vec3 pushed) {
    box->transform().setPosition(pushed);
    engine.frame(0.02);
    return box->transform().position();
  }
};

TEST_F(Bounds, BothAxesAreClampedToTheScreen) {
  loadBox<Boundaries>();
  // The clamp keeps the sprite's edges on the screen, not just its centre, so half the size comes
  // off each limit: 0.5 for a width of 1 and 0.25 for a height of 0.5.
  const float right = kScreenRight - 0.5f, top = kScreenTop - 0.25f;
  struct Case {
    eng::Vec3 pushed, expected;
  };
  for (Case c : {Case{{9, 0, 3}, {right, 0, 3}}, Case{{-9, -9, 0}, {-right, -top, 0}},
                 Case{{1, 9, 0}, {1, top, 0}}, Case{{1.5f, -2, 0}, {1.5f, -2, 0}}})
    EXPECT_EQ(after(c.pushed), c.expected);
}

TEST_F(Bounds, TheClampMeasuresThroughItsOwnCamera) {
  load([this](eng::Scene& s) {
    addMainCamera(s, 0);
    auto& own = s.createObject("wide camera");
    own.transform().setPosition({0, 0, -10});
    auto* wide = own.addComponent<eng::Camera>();
    wide->setOrthographicSize(10);  // twice the main camera's view
    box = &s.createObject("box");
    box->addComponent<eng::SpriteRenderer>(battle_test::makeSprite(1, 0.5f));
    box->addComponent<Boundaries>()->cam1 = wide;
  });
  engine.frame(0.02);
  // The push goes far past both views. A clamp that measured through the main camera would stop
  // the box at kScreenRight - 0.5, about half as far out.
  EXPECT_EQ(after({99, 99, 0}), (eng::Vec3{2 * kScreenRight - 0.5f, 2 * kScreenTop - 0.25f, 0}));
}

TEST_F(Bounds, TheHorizontalClampKeepsAMarginAndLeavesTheHeight) {
  loadBox<BoundariesX>();
  // The first 0.5 is half the sprite's width, the second the extra margin kept from the screen
  // edge.
  const float right = kScreenRight - 0.5f - 0.5f;
  struct Case {
    eng::Vec3 pushed, expected;
  };
  // Heights of 40 and -30 are far off the screen, so any vertical clamping would change them.
  for (Case c : {Case{{9, 0, 0}, {right, 0, 0}}, Case{{-9, 40, 2}, {-right, 40, 2}},
                 Case{{0.5f, -30, 0}, {0.5f, -30, 0}}})
    EXPECT_EQ(after(c.pushed), c.expected);
}

}  // namespace
