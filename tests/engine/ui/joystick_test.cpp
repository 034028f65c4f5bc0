// The on-screen stick: its value follows the finger and the handle follows the value.
#include "ui_fixture.h"

namespace {

using eng::Vec2;
using uitest::PointerLog;
using uitest::UiFixture;

struct JoystickFixture : UiFixture {
  eng::ui::Joystick* stick = nullptr;
  eng::ui::RectTransform* handle = nullptr;
  std::vector<std::string> events;
  JoystickFixture() {
    // 400 reference px wide at the view's centre: 200 screen px, so 100 px is full deflection.
    auto& base = box(*canvas, "fixedJoystick", {0.5f, 0.5f}, {0, 0}, {400, 400});
    base.addComponent<eng::ui::Image>();
    stick = base.addComponent<eng::ui::Joystick>();
    stick->deadZone = 0.1f;
    base.addComponent<PointerLog>()->out = &events;
    auto& h = box(base, "Handle", {0.5f, 0.5f}, {0, 0}, {160, 160});
    h.addComponent<eng::ui::Image>();
    handle = h.getComponent<eng::ui::RectTransform>();
  }
};

TEST_F(JoystickFixture, ValueFollowsTheFingerWithinTheDeadZoneAndTheUnitCircle) {
  struct Case {
    Vec2 finger;
    float horizontal, vertical;
  };
  const Case cases[] = {
      {{270, 480}, 0, 0},              // centre
      {{278, 480}, 0, 0},              // 0.08: inside the dead zone
      {{320, 480}, 0.5f, 0},           // half way right
      {{370, 480}, 1, 0},              // the edge
      {{520, 480}, 1, 0},              // far beyond: clamped
      {{70, 480}, -1, 0},              // far left
      {{270, 430}, 0, 0.5f},           // up is positive
      {{370, 380}, 0.7071f, 0.7071f},  // a corner: clamped to the circle, not the square
  };
  down({270, 480});
  for (const auto& c : cases) {
    move(c.finger);
    EXPECT_NEAR(stick->horizontal(), c.horizontal, 1e-3f) << c.finger.x << "," << c.finger.y;
    EXPECT_NEAR(stick->vertical(), c.vertical, 1e-3f) << c.finger.x << "," << c.finger.y;
    // The handle sits at the value times the base's half size.
    EXPECT_NEAR(handle->anchoredPosition.x, c.horizontal * 200, 0.1f);
    EXPECT_NEAR(handle->anchoredPosition.y, c.vertical * 200, 0.1f);
  }
  up({370, 380});
  EXPECT_EQ(stick->horizontal(), 0) << "release returns to the centre";
  EXPECT_EQ(stick->vertical(), 0);
  EXPECT_EQ(handle->anchoredPosition, Vec2(0, 0));
  EXPECT_FALSE(stick->held());
}

TEST_F(JoystickFixture, PressAndReleaseReachTheBehavioursOnTheStick) {
  down({320, 480});
  EXPECT_NEAR(stick->horizontal(), 0.5f, 1e-3f) << "the press itself sets the value";
  // A second finger elsewhere on the stick does not take it over.
  down({220, 480}, 2);
  EXPECT_NEAR(stick->horizontal(), 0.5f, 1e-3f);
  up({220, 480}, 2);
  EXPECT_TRUE(stick->held());
  up({320, 480});
  EXPECT_EQ(events,
            (std::vector<std::string>{"fixedJoystick.down@320,480", "fixedJoystick.down@220,480",
                                      "fixedJoystick.up@220,480", "fixedJoystick.up@320,480"}));
  // A finger that starts off the stick never moves it, even when it slides over it.
  down({10, 10});
  move({370, 480});
  EXPECT_EQ(stick->horizontal(), 0);
  up({370, 480});
}

TEST_F(JoystickFixture, HidingTheStickWhileHeldLetsItGo) {
  down({370, 480});
  EXPECT_EQ(stick->horizontal(), 1);
  stick->gameObject().setActive(false);
  EXPECT_EQ(stick->horizontal(), 0);
  EXPECT_FALSE(stick->held());
}

}  // namespace
