// The on-screen stick: its value follows the finger and the handle follows the value; a floating
// stick comes to where the finger lands on its area and goes back when it lifts.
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

// The lower half of the view (540 x 480 screen px) is the area; the ring (200 screen px, 100 px of
// it full deflection) rests at its bottom in the middle, centred at (270, 860).
struct FloatingFixture : UiFixture {
  eng::ui::Joystick* stick = nullptr;
  eng::GameObject* ring = nullptr;
  eng::ui::RectTransform* handle = nullptr;
  std::vector<std::string> events;
  FloatingFixture() {
    auto& area = canvas->createChild("joystickArea");
    auto* rt = area.addComponent<eng::ui::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0.5f};
    rt->sizeDelta = {0, 0};
    area.addComponent<eng::ui::Image>();
    ring = &box(area, "ring", {0.5f, 0}, {0, 0}, {400, 400});
    ring->addComponent<eng::ui::Image>();
    auto& h = box(*ring, "Handle", {0.5f, 0.5f}, {0, 0}, {160, 160});
    h.addComponent<eng::ui::Image>();
    handle = h.getComponent<eng::ui::RectTransform>();
    stick = area.addComponent<eng::ui::Joystick>();
    stick->ring = ring;
    area.addComponent<PointerLog>()->out = &events;
  }
  eng::Vec2 ringCentre() const { return ring->getComponent<eng::ui::RectTransform>()->screenRect().center(); }
};

TEST_F(FloatingFixture, APressAnywhereOnTheAreaBringsTheRingAndTheSlideIsTheValue) {
  struct Case {
    Vec2 press;
    Vec2 centre;  // where the ring comes: under the finger, or as near as the area lets it
  };
  const Case cases[] = {
      {{120, 600}, {120, 600}},  // well away from the ring
      {{270, 860}, {270, 860}},  // on the ring where it rests
      {{10, 950}, {100, 860}},   // in a corner: the whole ring stays inside the area
      {{530, 490}, {440, 580}},  // by the area's top corner, the same
  };
  for (const Case& c : cases) {
    down(c.press);
    EXPECT_NEAR(ringCentre().x, c.centre.x, 0.01f) << c.press.x << "," << c.press.y;
    EXPECT_NEAR(ringCentre().y, c.centre.y, 0.01f) << c.press.x << "," << c.press.y;
    move({c.centre.x + 50, c.centre.y});
    EXPECT_NEAR(stick->horizontal(), 0.5f, 1e-3f);
    EXPECT_NEAR(handle->anchoredPosition.x, 100, 0.1f) << "the handle shows the finger";
    move({c.centre.x - 300, c.centre.y});
    EXPECT_EQ(stick->horizontal(), -1);
    up({c.centre.x - 300, c.centre.y});
    EXPECT_EQ(stick->horizontal(), 0);
    EXPECT_NEAR(ringCentre().x, 270, 0.01f) << "the ring goes back to its place";
    EXPECT_NEAR(ringCentre().y, 860, 0.01f);
    EXPECT_EQ(handle->anchoredPosition, Vec2(0, 0));
  }
}

TEST_F(FloatingFixture, OneFingerHoldsItAndNothingOutsideTheAreaMovesIt) {
  down({100, 700});
  down({400, 900}, 2);  // a second finger does not take it over
  EXPECT_NEAR(ringCentre().x, 100, 0.01f);
  up({400, 900}, 2);
  move({150, 700});
  EXPECT_NEAR(stick->horizontal(), 0.5f, 1e-3f);
  up({150, 700});
  down({270, 200});  // the upper half of the view
  EXPECT_NEAR(ringCentre().x, 270, 0.01f);
  EXPECT_FALSE(stick->held());
  up({270, 200});
  // Hidden while held, it lets go and the ring goes home.
  down({100, 700});
  stick->gameObject().setActive(false);
  EXPECT_FALSE(stick->held());
  EXPECT_EQ(ring->getComponent<eng::ui::RectTransform>()->anchoredPosition, Vec2(0, 0));
  EXPECT_EQ(events, (std::vector<std::string>{"joystickArea.down@100,700", "joystickArea.down@400,900",
                                              "joystickArea.up@400,900", "joystickArea.up@150,700",
                                              "joystickArea.down@100,700"}));
}

}  // namespace
