// The game measures its screen as the 9:16 view and converts its corners to world units with the
// main camera; these tests pin that mapping down for windows of different shapes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "eng/engine.h"
#include "eng/graphics.h"
#include "eng/render.h"

namespace {

// A window size and the view expected inside it, as x, y, width and height in window pixels.
struct WindowCase {
  int windowW, windowH;
  eng::Viewport expected;
};

// Without it gtest prints the case as raw bytes, and ctest's names change with every build.
void PrintTo(const WindowCase& c, std::ostream* out) {
  *out << c.windowW << "x" << c.windowH;
}

class LetterboxedScreen : public ::testing::TestWithParam<WindowCase> {
 protected:
  // Done in the destructor because it also runs when an ASSERT ends the test early; tests that
  // rely on the default 540 x 960 screen would fail otherwise.
  ~LetterboxedScreen() override {
    eng::Screen::setSize(eng::Screen::kDefaultWidth, eng::Screen::kDefaultHeight);
  }
};

TEST_P(LetterboxedScreen, BattleCameraSpansMinusFiveToFiveWhateverTheWindow) {
  const WindowCase& c = GetParam();
  eng::Viewport vp = eng::letterbox(c.windowW, c.windowH);
  EXPECT_EQ(vp, c.expected);
  // The camera converts with the size held by Screen, not with the window's, so this has to come
  // before the conversions.
  eng::Screen::setSize(vp.w, vp.h);

  eng::Engine engine;
  engine.registerScene(0, "s", [](eng::Scene& s) {
    auto& o = s.createObject("Main Camera");
    o.setTag("MainCamera");
    o.addComponent<eng::Camera>()->setOrthographicSize(5);
    // At z -10, a depth of 10 lands on the plane z = 0 where the game's objects lie.
    o.transform().setLocalPosition({0, 0, -10});
  });
  engine.loadSceneNow(0);
  eng::Camera* cam = eng::Camera::main();
  ASSERT_NE(cam, nullptr);

  float w = float(eng::Screen::width()), h = float(eng::Screen::height());
  eng::Vec3 topRight = cam->screenToWorldPoint({w, h, 10});
  EXPECT_NEAR(topRight.y, 5, 1e-4);
  EXPECT_NEAR(topRight.x, 5 * w / h, 1e-4);
  // Whole-pixel widths bend the ratio slightly: 563 / 1000 gives 2.815 instead of 2.8125, which
  // the tolerance of 0.01 allows.
  EXPECT_NEAR(topRight.x, 5 * 9.0 / 16.0, 0.01) << "the view keeps 9:16";
  EXPECT_NEAR(topRight.z, 0, 1e-5) << "depth is the distance in front of the camera";
  // Screen y grows upwards here: pixel (0, 0) is the bottom left corner.
  eng::Vec3 bottomLeft = cam->screenToWorldPoint({0, 0, 10});
  EXPECT_NEAR(bottomLeft.x, -topRight.x, 1e-4);
  EXPECT_NEAR(bottomLeft.y, -5, 1e-4);

  eng::Vec3 back = cam->worldToScreenPoint({1.25f, -2.5f, 0});
  // Works as a round trip because worldToScreenPoint also returns the depth, which the way back
  // needs.
  eng::Vec3 again = cam->screenToWorldPoint(back);
  EXPECT_NEAR(again.x, 1.25f, 1e-4);
  EXPECT_NEAR(again.y, -2.5f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, LetterboxedScreen,
    ::testing::Values(WindowCase{540, 960, {0, 0, 540, 960}},        // exactly 9:16
                      WindowCase{1920, 1080, {656, 0, 608, 1080}},   // landscape desktop
                      WindowCase{1080, 2400, {0, 240, 1080, 1920}},  // tall phone
                      WindowCase{1000, 1000, {218, 0, 563, 1000}}),  // square, rounded width
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores and must differ, which a size
      // such as 540x960 satisfies.
      return std::to_string(info.param.windowW) + "x" + std::to_string(info.param.windowH);
    });

TEST(Letterbox, TinyOrEmptyDrawablesStillGiveAPixel) {
  // 2 * 9 / 16 = 1.125 rounds to a width of 1, centred in 3. Sizes below 1 count as 1, so -5 x 100
  // gives a view 1 wide and 16 / 9, rounded to 2, high, starting at (100 - 2) / 2 = 49.
  EXPECT_EQ(eng::letterbox(3, 2), (eng::Viewport{1, 0, 1, 2}));
  EXPECT_EQ(eng::letterbox(0, 0), (eng::Viewport{0, 0, 1, 1}));
  EXPECT_EQ(eng::letterbox(-5, 100), (eng::Viewport{0, 49, 1, 2}));
}

TEST(Camera, OffCentreCameraAndOtherSizesShiftAndScaleTheMapping) {
  eng::Engine engine;
  engine.registerScene(0, "s", [](eng::Scene& s) {
    auto& o = s.createObject("cam");
    o.setTag("MainCamera");
    o.addComponent<eng::Camera>()->setOrthographicSize(2);
    o.transform().setLocalPosition({3, -1, -10});
  });
  engine.loadSceneNow(0);
  eng::Camera* cam = eng::Camera::main();
  ASSERT_NE(cam, nullptr);
  // Relies on the default 540 x 960 screen, whose middle is (270, 480). Depth 0 gives the camera's
  // own z.
  eng::Vec3 centre = cam->screenToWorldPoint({270, 480, 0});
  EXPECT_NEAR(centre.x, 3, 1e-5);
  EXPECT_NEAR(centre.y, -1, 1e-5);
  EXPECT_NEAR(centre.z, -10, 1e-5);
  // The top edge is the camera's y plus its half-height: -1 + 2 = 1.
  EXPECT_NEAR(cam->screenToWorldPoint({540, 960, 0}).y, 1, 1e-5);
  // The full height of 4 units, twice the orthographic size, spread over 960 pixels.
  EXPECT_NEAR(cam->unitsPerPixel(), 4.0f / 960, 1e-7);
}

// The three unsuitable cameras are created before the right one, each failing a single condition
// (tag, enabled, active), so a search that skipped one of these checks would return the wrong
// camera.
TEST(Camera, MainIsTheFirstEnabledCameraOnAnActiveMainCameraObject) {
  eng::Engine engine;
  eng::Camera* expected = nullptr;
  engine.registerScene(0, "s", [&](eng::Scene& s) {
    s.createObject("untagged").addComponent<eng::Camera>();
    auto& off = s.createObject("disabled");
    off.setTag("MainCamera");
    off.addComponent<eng::Camera>()->setEnabled(false);
    auto& hidden = s.createObject("hidden");
    hidden.setTag("MainCamera");
    hidden.addComponent<eng::Camera>();
    hidden.setActive(false);
    auto& main = s.createObject("main");
    main.setTag("MainCamera");
    expected = main.addComponent<eng::Camera>();
  });
  EXPECT_EQ(eng::Camera::main(), nullptr) << "no scene yet";
  engine.loadSceneNow(0);
  EXPECT_EQ(eng::Camera::main(), expected);
  eng::destroy(eng::find("main"));
  // A frame runs before the check so that the destroy can take effect. The result must then be
  // null, not one of the cameras passed over before.
  engine.run(1);
  EXPECT_EQ(eng::Camera::main(), nullptr);
}

}  // namespace
