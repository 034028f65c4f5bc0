// The game by keyboard and gamepad alone, in the offscreen platform with the focus ring: every
// menu panel opens and closes with the arrows and Enter, the back key's panel too; and a virtual
// controller plays a round: A taps Play, the stick flies the plane both ways, Start pauses, the
// pad moves the ring to Resume, B opens the exit panel, "Play again" follows a game over, and
// "Menu" brings the menu back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "eng/engine.h"
#include "eng/focus.h"
#include "eng/input.h"
#include "eng/log.h"
#include "eng/physics.h"
#include "eng/platform.h"
#include "eng/render.h"
#include "eng/resources.h"
#include "eng/time.h"
#include "eng/ui.h"
#include "game/battle/PlayerScript.h"
#include "game/battle_world.h"
#include "game/content/GameResources.h"
#include "game/content/Scenes.h"
#include "virtual_pad.h"

namespace {

struct Controls : ::testing::Test {
  eng::Engine engine;
  eng::LogCapture logs;
  std::shared_ptr<eng::Platform> platform;
  std::shared_ptr<eng::ui::FocusSystem> focus = std::make_shared<eng::ui::FocusSystem>();

  Controls() {
    eng::setLogToStderr(false);
    eng::PlatformConfig config;
    config.mode = eng::PlatformMode::Offscreen;
    platform = eng::Platform::create(config);
    eng::installPhysics(engine);
    platform->install(engine);
    engine.addSystem(std::make_shared<eng::ui::UISystem>());
    engine.addSystem(focus);
    battle_test::resetSharedState();
    eng::Input::reset();
    eng::Time::setTimeScale(1);
    content::loadResources();
    content::registerScenes(engine);
    engine.loadSceneNow(content::kMenuScene);
    engine.run(3, 0.02);
  }
  ~Controls() override {
    eng::Input::reset();
    eng::Time::setTimeScale(1);
  }

  bool shown(const char* name) {
    eng::GameObject* o = engine.scene().find(name);
    return o && o->activeInHierarchy();
  }
  std::string focused() const { return focus->focused() ? focus->focused()->name() : "(none)"; }
  eng::Vec2 centre(const eng::GameObject& o) const {
    return eng::ui::layoutRect(o, {float(eng::Screen::width()), float(eng::Screen::height())}).center();
  }

  // A key pressed for one frame and let go in the next.
  void press(eng::Key k) {
    eng::Input::setKey(k, true);
    engine.frame(0.02);
    eng::Input::setKey(k, false);
    engine.frame(0.02);
  }
  // Enter on the ring's button: the tap's press and release take the two frames after.
  void tap(const std::function<void()>& enter) {
    enter();
    engine.run(3, 0.02);
  }
  // Steps the ring towards the named button, one arrow at a time, as a player would look for it.
  bool focusOn(const std::string& name, const std::function<void(int dx, int dy)>& step) {
    eng::GameObject* target = engine.scene().find(name);
    if (!target) return false;
    // The longer way first; along the other once that one leads back or nowhere.
    std::string before, twoBefore;
    bool otherWay = false;
    for (int i = 0; i < 16 && focused() != name; ++i) {
      if (!focus->focused()) {
        step(0, -1);  // the first arrow shows the ring
        continue;
      }
      const eng::Vec2 d = centre(*target) - centre(*focus->focused());
      const bool sideways = (std::abs(d.x) > std::abs(d.y)) != otherWay;
      twoBefore = before;
      before = focused();
      if (sideways && d.x != 0)
        step(d.x > 0 ? 1 : -1, 0);
      else
        step(0, d.y > 0 ? 1 : -1);  // screen y grows downward
      otherWay = focused() == before || focused() == twoBefore;
    }
    return focused() == name;
  }
  void arrow(int dx, int dy) {
    press(dx < 0 ? eng::Key::Left : dx > 0 ? eng::Key::Right : dy < 0 ? eng::Key::Up : eng::Key::Down);
  }
};

TEST_F(Controls, EveryMenuPanelOpensAndClosesWithTheArrowsAndEnter) {
  const auto arrows = [this](int dx, int dy) { arrow(dx, dy); };
  const auto enter = [this] { press(eng::Key::Enter); };
  EXPECT_EQ(focused(), "(none)") << "no ring before a key is pressed";
  press(eng::Key::Down);
  EXPECT_EQ(focused(), "btnPlay") << "the first key shows the ring on the button nearest the middle";
  struct Case {
    const char* opener;
    const char* closer;
  };
  for (const Case& c : {Case{"btnScores", "btnCloseScores"}, Case{"btnShop", "btnCloseShop"},
                        Case{"btnPlanes", "btnClosePlanes"}, Case{"btnLeave", "btnResumeExit"}}) {
    SCOPED_TRACE(c.opener);
    ASSERT_TRUE(focusOn(c.opener, arrows)) << "stuck on " << focused();
    ASSERT_FALSE(shown(c.closer));
    tap(enter);
    ASSERT_TRUE(shown(c.closer)) << "the panel did not open";
    EXPECT_NE(focused(), c.opener) << "the ring left the covered button for the panel's";
    ASSERT_TRUE(focusOn(c.closer, arrows)) << "stuck on " << focused();
    tap(enter);
    EXPECT_FALSE(shown(c.closer)) << "the panel did not close";
  }
  // The back key's panel, answered with the keyboard too.
  press(eng::Key::Back);
  ASSERT_TRUE(shown("btnResumeExit"));
  ASSERT_TRUE(focusOn("btnResumeExit", arrows));
  tap(enter);
  EXPECT_FALSE(shown("btnResumeExit"));
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  // A finger hides the ring.
  eng::Input::pointerDown(7, {10, 10});
  engine.frame(0.02);
  eng::Input::pointerUp(7, {10, 10});
  engine.frame(0.02);
  EXPECT_EQ(focused(), "(none)");
}

TEST_F(Controls, AGamepadPlaysARoundFromTheMenuThroughABattleAndBack) {
  VirtualPad pad;
  ASSERT_TRUE(pad.plugged()) << SDL_GetError();
  engine.frame(0.02);
  const auto button = [&](SDL_GameControllerButton b) {
    pad.button(b, true);
    engine.frame(0.02);
    pad.button(b, false);
    engine.frame(0.02);
  };
  const auto dpad = [&](int dx, int dy) {
    button(dx < 0   ? SDL_CONTROLLER_BUTTON_DPAD_LEFT
           : dx > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT
           : dy < 0 ? SDL_CONTROLLER_BUTTON_DPAD_UP
                    : SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  };
  const auto a = [&] { button(SDL_CONTROLLER_BUTTON_A); };

  a();
  ASSERT_EQ(focused(), "btnPlay");
  tap(a);
  // The loading panel's goal, then the battle.
  for (int i = 0; i < 600 && !engine.scene().findWithTag("Player"); ++i) engine.frame(0.02);
  eng::GameObject* plane = engine.scene().findWithTag("Player");
  ASSERT_NE(plane, nullptr) << "no battle after tapping Play";
  engine.run(10, 0.02);
  EXPECT_EQ(focused(), "(none)") << "while the stick can be touched, the pad flies the plane";

  const float start = plane->transform().position().x;
  pad.stick(1, 0);
  engine.run(25, 0.02);
  const float right = plane->transform().position().x;
  EXPECT_GT(right, start + 0.5f);
  pad.stick(-1, 0);
  engine.run(50, 0.02);
  EXPECT_LT(plane->transform().position().x, right - 1.0f);
  pad.stick(0, 0);
  engine.frame(0.02);

  button(SDL_CONTROLLER_BUTTON_START);
  ASSERT_TRUE(shown("btnResume")) << "Start did not pause";
  EXPECT_EQ(eng::Time::timeScale(), 0.0f);
  ASSERT_TRUE(focusOn("btnResume", dpad)) << "stuck on " << focused();
  tap(a);
  EXPECT_FALSE(shown("btnResume"));
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);

  button(SDL_CONTROLLER_BUTTON_B);
  ASSERT_TRUE(shown("btnResumeExit")) << "B is the back key";
  ASSERT_TRUE(focusOn("btnResumeExit", dpad));
  tap(a);
  EXPECT_FALSE(shown("btnResumeExit"));

  // At the game over the score panel covers the stick, so the pad picks "Play again".
  plane->getComponent<PlayerScript>()->gameOverScreen();
  engine.run(60, 0.02);
  ASSERT_TRUE(shown("btnPlayAgain"));
  ASSERT_TRUE(focusOn("btnPlayAgain", dpad)) << "stuck on " << focused();
  tap(a);
  for (int i = 0; i < 600 && (shown("btnPlayAgain") || !engine.scene().findWithTag("Player")); ++i)
    engine.frame(0.02);
  ASSERT_FALSE(shown("btnPlayAgain")) << "\"Play again\" did not start a battle";
  engine.run(10, 0.02);

  button(SDL_CONTROLLER_BUTTON_START);
  ASSERT_TRUE(focusOn("btnQuit", dpad)) << "stuck on " << focused();
  tap(a);
  for (int i = 0; i < 300 && !shown("btnPlay"); ++i) engine.frame(0.02);
  EXPECT_TRUE(shown("btnPlay")) << "\"Menu\" did not bring the menu back";
  EXPECT_EQ(logs.count("Fondo nulo"), 0);
}

}  // namespace

// A keyboard player steering with the arrows when the run ends: the panel that comes up over the
// stick hears the next press, whichever it is, as the first of a menu: it shows the ring on "Play
// again", the panel's first button, and taps nothing.
TEST_F(Controls, AtAGameOverTheFirstPressShowsTheRingOnPlayAgain) {
  struct Case {
    eng::Key key;
    const char* name;
  };
  for (Case c : {Case{eng::Key::Down, "Down"}, Case{eng::Key::Right, "Right"},
                 Case{eng::Key::Enter, "Enter"}}) {
    SCOPED_TRACE(c.name);
    engine.loadSceneNow(content::kMenuScene);
    engine.run(3, 0.02);
    press(eng::Key::Enter);
    ASSERT_EQ(focused(), "btnPlay");
    tap([this] { press(eng::Key::Enter); });
    for (int i = 0; i < 600 && !engine.scene().findWithTag("Player"); ++i) engine.frame(0.02);
    eng::GameObject* plane = engine.scene().findWithTag("Player");
    ASSERT_NE(plane, nullptr) << "no battle after Enter on Play";
    engine.run(10, 0.02);
    for (eng::Key steer : {eng::Key::Left, eng::Key::Right}) press(steer);
    ASSERT_EQ(focused(), "(none)") << "the arrows fly the plane";

    plane->getComponent<PlayerScript>()->gameOverScreen();
    engine.run(60, 0.02);
    ASSERT_TRUE(shown("btnPlayAgain"));
    press(c.key);
    EXPECT_EQ(focused(), "btnPlayAgain");
    engine.run(3, 0.02);
    EXPECT_TRUE(shown("btnPlayAgain")) << "the first press tapped a button";
  }
}
