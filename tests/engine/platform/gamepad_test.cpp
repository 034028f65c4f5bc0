// Game controllers through SDL's virtual joystick: plugged in while the platform runs, the stick
// and the d-pad steer as the axes, A, B, Back and Start reach the keys, and a pad pulled out
// mid-steer lets go of everything.
#include <gtest/gtest.h>

#include "eng/input.h"
#include "eng/platform.h"
#include "virtual_pad.h"

namespace {

struct Gamepad : ::testing::Test {
  std::shared_ptr<eng::Platform> platform;
  Gamepad() {
    eng::Input::reset();
    eng::PlatformConfig config;
    config.mode = eng::PlatformMode::Offscreen;
    platform = eng::Platform::create(config);
  }
  ~Gamepad() override {
    platform.reset();
    eng::Input::reset();
  }
  // One frame's worth of input: events read, edges seen, the frame over.
  void frame() {
    eng::Input::beginFrame();
    platform->pumpEvents();
    eng::Input::latch();
  }
  static float x() { return eng::Input::axis(eng::Axis::Horizontal); }
  static float y() { return eng::Input::axis(eng::Axis::Vertical); }
};

TEST_F(Gamepad, StickAndPadSteerAsTheAxes) {
  ASSERT_EQ(platform->mode(), eng::PlatformMode::Offscreen);
  VirtualPad pad;  // plugged in after the platform started: hot-plugged
  ASSERT_TRUE(pad.plugged()) << SDL_GetError();
  frame();
  struct Case {
    float stickX, stickY;
    float wantX, wantY;
  };
  for (const Case& c : {Case{1, 0, 1, 0}, Case{-1, 0, -1, 0}, Case{0, -1, 0, 1},  // SDL's y is down
                        Case{0.2f, 0.2f, 0, 0},                                   // dead zone
                        Case{0.625f, 0, 0.5f, 0}, Case{0, 0, 0, 0}}) {
    pad.stick(c.stickX, c.stickY);
    frame();
    EXPECT_NEAR(x(), c.wantX, 0.01f) << c.stickX << "," << c.stickY;
    EXPECT_NEAR(y(), c.wantY, 0.01f) << c.stickX << "," << c.stickY;
  }
  // The d-pad is full deflection and outranks a stick that rests off centre.
  pad.stick(0.5f, 0);
  pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  frame();
  EXPECT_EQ(x(), -1.0f);
  pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  frame();
  EXPECT_EQ(y(), 1.0f);
  pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  frame();
  EXPECT_NEAR(x(), 1.0f / 3, 0.01f) << "back to the stick";
  EXPECT_EQ(y(), 0.0f);
}

TEST_F(Gamepad, ButtonsAreTheKeysOfTheirRoles) {
  VirtualPad pad;
  ASSERT_TRUE(pad.plugged()) << SDL_GetError();
  frame();
  struct Case {
    SDL_GameControllerButton button;
    eng::Key key;
  };
  for (const Case& c : {Case{SDL_CONTROLLER_BUTTON_A, eng::Key::Enter}, Case{SDL_CONTROLLER_BUTTON_B, eng::Key::Back},
                        Case{SDL_CONTROLLER_BUTTON_BACK, eng::Key::Back},
                        Case{SDL_CONTROLLER_BUTTON_START, eng::Key::Pause}}) {
    pad.button(c.button, true);
    frame();
    EXPECT_TRUE(eng::Input::getKeyDown(c.key)) << int(c.button);
    EXPECT_TRUE(eng::Input::getKey(c.key));
    frame();
    EXPECT_FALSE(eng::Input::getKeyDown(c.key)) << "one edge per press";
    pad.button(c.button, false);
    frame();
    EXPECT_FALSE(eng::Input::getKey(c.key));
  }
}

TEST_F(Gamepad, APadPulledOutMidSteerLetsGo) {
  auto pad = std::make_unique<VirtualPad>();
  ASSERT_TRUE(pad->plugged());
  frame();
  pad->stick(1, 0);
  pad->button(SDL_CONTROLLER_BUTTON_A, true);
  frame();
  ASSERT_EQ(x(), 1.0f);
  ASSERT_TRUE(eng::Input::getKey(eng::Key::Enter));
  pad.reset();
  frame();
  EXPECT_EQ(x(), 0.0f);
  EXPECT_FALSE(eng::Input::getKey(eng::Key::Enter));
  // And a new one plugged in steers at once.
  VirtualPad again;
  frame();
  again.stick(-1, 0);
  frame();
  EXPECT_EQ(x(), -1.0f);
}

}  // namespace
