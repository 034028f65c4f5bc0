// Fingers and the mouse on windows of every shape: the game view is letterboxed inside the window,
// and a touch must land on the widget drawn under it, whatever the bars around the view.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <ostream>
#include <string>
#include <tuple>

#include "eng/engine.h"
#include "eng/input.h"
#include "eng/platform.h"
#include "eng/render.h"
#include "eng/ui.h"

namespace {

using eng::Vec2;

// The name becomes part of the test name, so it must be unique and hold only letters, digits and
// underscores.
struct WindowShape {
  const char* name;
  int w, h;
};

// Portrait 9:16, phones taller than 9:16, a square window and landscape.
const WindowShape kShapes[] = {
    {"nine_by_sixteen", 540, 960}, {"tall_phone", 390, 844}, {"taller_phone", 360, 800},
    {"square", 700, 700},          {"landscape", 844, 390},
};

enum class Device { Finger, Mouse };

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints.
void PrintTo(const WindowShape& s, std::ostream* os) {
  *os << s.name << " " << s.w << "x" << s.h;
}
void PrintTo(Device d, std::ostream* os) {
  *os << (d == Device::Finger ? "finger" : "mouse");
}

// Each test runs for every pairing of window shape and device. Tests speak in reference pixels of
// a 1080x1920 canvas; send() turns a point into a window position, queues the matching SDL event
// and runs one frame, after which clicks, knob and stick show the result.
class LetterboxInput : public ::testing::TestWithParam<std::tuple<WindowShape, Device>> {
 protected:
  std::shared_ptr<eng::Platform> platform;
  eng::Engine engine;
  // Both pointers are filled in by the scene builder and belong to the scene, so they are usable
  // only once it has loaded.
  eng::ui::Joystick* stick = nullptr;
  eng::ui::RectTransform* knob = nullptr;
  int clicks = 0;

  // "Play" at the bottom, the stick above it, both in reference pixels from the bottom centre.
  static constexpr Vec2 kButtonCentre{540, 260};
  static constexpr Vec2 kButtonSize{420, 160};
  // The 400-pixel base spans y 500 to 900, clear of the button's 180 to 340.
  static constexpr Vec2 kStickCentre{540, 700};

  void SetUp() override {
    eng::Input::reset();
    eng::PlatformConfig config;
    config.mode = eng::PlatformMode::Offscreen;
    config.width = std::get<0>(GetParam()).w;
    config.height = std::get<0>(GetParam()).h;
    platform = eng::Platform::create(config);
    ASSERT_EQ(platform->mode(), eng::PlatformMode::Offscreen);
    platform->install(engine);
    engine.addSystem(std::make_shared<eng::ui::UISystem>());
    engine.registerScene(0, "pads", [this](eng::Scene& s) {
      auto& cam = s.createObject("Main Camera");
      cam.setTag("MainCamera");
      cam.addComponent<eng::Camera>();
      auto& canvas = s.createObject("Canvas");
      canvas.addComponent<eng::ui::Canvas>();
      auto place = [&](eng::GameObject& parent, std::string name, Vec2 centre, Vec2 size) {
        auto& o = parent.createChild(std::move(name));
        auto* rt = o.addComponent<eng::ui::RectTransform>();
        // The anchor is the bottom centre, so half the canvas width comes off x: the button's 540
        // becomes offset 0.
        rt->place({0.5f, 0}, {centre.x - 540, centre.y}, size);
        rt->pivot = {0.5f, 0.5f};
        o.addComponent<eng::ui::Image>();
        return &o;
      };
      auto* button = place(canvas, "btnPlay", kButtonCentre, kButtonSize);
      button->addComponent<eng::ui::Button>()->onClick([this] { ++clicks; });
      auto* base = place(canvas, "fixedJoystick", kStickCentre, {400, 400});
      stick = base->addComponent<eng::ui::Joystick>();
      auto& handle = base->createChild("Handle");
      knob = handle.addComponent<eng::ui::RectTransform>();
      // Anchored to the middle of the base, so anchoredPosition reads directly as the slide from
      // rest.
      knob->place({0.5f, 0.5f}, {0, 0}, {160, 160});
      handle.addComponent<eng::ui::Image>();
    });
    engine.loadSceneNow(0);
    // A first frame leaves the renderer as every later frame does.
    engine.frame(1.0 / 60);
  }
  void TearDown() override {
    platform.reset();
    eng::Input::reset();
    // The screen size is shared by the whole process; restoring it keeps this window's shape out
    // of later tests.
    eng::Screen::setSize(eng::Screen::kDefaultWidth, eng::Screen::kDefaultHeight);
  }

  // A reference-pixel point of the canvas (y up) in window coordinates, through the view's place.
  Vec2 toWindow(Vec2 ref) const {
    eng::Viewport vp = platform->viewport();
    // Window y runs down, hence the 1 - y. With a view filling 540x960, the button centre (540,
    // 260) lands at (270, 830).
    return {float(vp.x) + ref.x / 1080 * float(vp.w),
            float(vp.y) + (1 - ref.y / 1920) * float(vp.h)};
  }

  void send(Uint32 fingerType, Uint32 mouseType, Vec2 ref) {
    Vec2 p = toWindow(ref);
    SDL_Event e{};
    if (std::get<1>(GetParam()) == Device::Finger) {
      e.type = fingerType;
      // The same id on down, motion and up makes them one finger's gesture.
      e.tfinger.fingerId = 3;
      // SDL gives finger positions as fractions of the window, bars included, so 270 of 540 is
      // 0.5.
      e.tfinger.x = p.x / float(std::get<0>(GetParam()).w);
      e.tfinger.y = p.y / float(std::get<0>(GetParam()).h);
    } else if (mouseType == SDL_MOUSEMOTION) {
      e.type = mouseType;
      // Mouse positions are whole pixels; rounding keeps the error to half a pixel, where
      // truncation could lose almost one.
      e.motion.x = int(std::lround(p.x));
      e.motion.y = int(std::lround(p.y));
    } else {
      e.type = mouseType;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = int(std::lround(p.x));
      e.button.y = int(std::lround(p.y));
    }
    SDL_PushEvent(&e);
    // One frame per event, so a caller sees its effect on return and a press and release never
    // share a frame.
    engine.frame(1.0 / 60);
  }
  void down(Vec2 ref) { send(SDL_FINGERDOWN, SDL_MOUSEBUTTONDOWN, ref); }
  void move(Vec2 ref) { send(SDL_FINGERMOTION, SDL_MOUSEMOTION, ref); }
  void up(Vec2 ref) { send(SDL_FINGERUP, SDL_MOUSEBUTTONUP, ref); }
};

TEST_P(LetterboxInput, ATapHitsTheWidgetDrawnUnderIt) {
  // The window's pixels are the drawable's here, so a reference pixel is vp.w / 1080 of them:
  // allow a window pixel of rounding either way.
  const float slack = 1080.0f / float(platform->viewport().w) + 1;
  // The button's bottom edge is y 180. In the landscape window the view is about 219 pixels wide,
  // so slack is near 6 and the tap lands near 192, inside despite rounding.
  const Vec2 bottomInside{kButtonCentre.x, kButtonCentre.y - kButtonSize.y / 2 + 2 * slack};
  // At y 360 this misses the button and also stays below the stick's base.
  const Vec2 aboveTop{kButtonCentre.x, kButtonCentre.y + kButtonSize.y / 2 + 20};
  struct Case {
    const char* where;
    Vec2 at;
    int clicks;
  };
  const Case cases[] = {
      {"the centre", kButtonCentre, 1},
      {"just inside the bottom edge", bottomInside, 1},
      {"20 reference px above the top", aboveTop, 0},
  };
  for (const Case& c : cases) {
    // Clears the count so that each case is judged alone.
    clicks = 0;
    down(c.at);
    up(c.at);
    EXPECT_EQ(clicks, c.clicks) << c.where;
  }
}

TEST_P(LetterboxInput, ASlideMovesTheKnobTheSameCanvasDistance) {
  down(kStickCentre);
  EXPECT_NEAR(knob->anchoredPosition.x, 0, 3) << "a press on the centre leaves the knob there";
  EXPECT_NEAR(knob->anchoredPosition.y, 0, 3);
  move({kStickCentre.x + 100, kStickCentre.y});
  EXPECT_NEAR(knob->anchoredPosition.x, 100, 3);
  EXPECT_NEAR(knob->anchoredPosition.y, 0, 3);
  // Measured from the centre, not from the last move: x returns to 0 instead of staying at 100.
  // The tolerance of 3 covers half a window pixel in the narrowest view, about 2.5 reference
  // pixels.
  move({kStickCentre.x, kStickCentre.y - 80});
  EXPECT_NEAR(knob->anchoredPosition.x, 0, 3);
  EXPECT_NEAR(knob->anchoredPosition.y, -80, 3);
  up({kStickCentre.x, kStickCentre.y - 80});
  EXPECT_FALSE(stick->held());
}

INSTANTIATE_TEST_SUITE_P(Windows, LetterboxInput,
                         ::testing::Combine(::testing::ValuesIn(kShapes),
                                            ::testing::Values(Device::Finger, Device::Mouse)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == Device::Finger ? "_finger"
                                                                             : "_mouse");
                         });

}  // namespace
