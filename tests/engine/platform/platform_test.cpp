// The platform under SDL's dummy video driver: a window nobody sees, drawn with the software
// renderer, and events pushed into SDL's queue as the system would deliver them.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <filesystem>

#include "eng/animation.h"
#include "eng/engine.h"
#include "eng/input.h"
#include "eng/platform.h"

namespace {

// Gives each test its own 540 x 960 platform. Input and Screen are static and outlive a platform,
// so the constructor clears Input before creating one and the destructor puts both back. Otherwise
// a key still held, or a view resized by one test, would show up in the next.
struct OffscreenPlatform : ::testing::Test {
  std::shared_ptr<eng::Platform> platform;
  OffscreenPlatform() {
    eng::Input::reset();
    eng::PlatformConfig config;
    config.mode = eng::PlatformMode::Offscreen;
    config.width = 540;
    config.height = 960;
    platform = eng::Platform::create(config);
  }
  ~OffscreenPlatform() override {
    // Dropped by hand because a member is destroyed only after this body has run: this way the
    // platform goes before the shared input and screen size are put back.
    platform.reset();
    eng::Input::reset();
    eng::Screen::setSize(eng::Screen::kDefaultWidth, eng::Screen::kDefaultHeight);
  }
  // SDL copies the event into its queue, so passing the address of the local parameter is fine.
  static void push(SDL_Event e) { SDL_PushEvent(&e); }
  // Takes window pixels, bars included. A `which` of SDL_TOUCH_MOUSEID marks a mouse event that
  // SDL derived from a touch; the default 0 stands for a real mouse.
  static SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // Unlike the mouse, SDL gives finger positions as fractions of the window, 0 to 1, so the
  // platform has to scale them before taking off the bars.
  static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event key(Uint32 type, SDL_Keycode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    return e;
  }
  // Looks through Input's current pointers and gives null when none has the id. The result points
  // into that list, so tests look it up again after pumping more events.
  const eng::Pointer* pointer(int64_t id) {
    for (const auto& p : eng::Input::pointers())
      if (p.id == id) return &p;
    return nullptr;
  }
};

TEST_F(OffscreenPlatform, GameViewFollowsTheWindowInNineBySixteen) {
  ASSERT_EQ(platform->mode(), eng::PlatformMode::Offscreen);
  EXPECT_EQ(platform->viewport(), (eng::Viewport{0, 0, 540, 960}));
  EXPECT_EQ(eng::Screen::width(), 540);
  // The view keeps the full height and takes 1000 * 9 / 16 = 562.5, rounded to 563, as its width.
  // The remaining 437 pixels put its left edge at 218, rounded down. Both viewport and Screen are
  // read after a pump.
  platform->setWindowSize(1000, 1000);
  platform->pumpEvents();
  EXPECT_EQ(platform->viewport(), (eng::Viewport{218, 0, 563, 1000}));
  EXPECT_EQ(eng::Screen::width(), 563);
  EXPECT_EQ(eng::Screen::height(), 1000);
}

TEST_F(OffscreenPlatform, PointersArriveInGameViewPixelsAndOneTouchIsOnePointer) {
  platform->setWindowSize(1000, 1000);  // view starts 218 pixels from the window's left edge
  platform->pumpEvents();
  push(mouseButton(SDL_MOUSEBUTTONDOWN, 318, 500));
  // What SDL makes up from a touch: must not become a second pointer.
  push(mouseButton(SDL_MOUSEBUTTONDOWN, 600, 600, SDL_TOUCH_MOUSEID));
  // In the 1000-pixel window this is (500, 250), and 500 - 218 = 282 inside the view.
  push(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  platform->pumpEvents();
  ASSERT_EQ(eng::Input::pointers().size(), 2u);
  const eng::Pointer* mouse = pointer(eng::kMousePointerId);
  ASSERT_NE(mouse, nullptr);
  // 318 - 218 = 100. There is no bar above the view, so y stays 500.
  EXPECT_EQ(mouse->position, (eng::Vec2{100, 500}));
  EXPECT_TRUE(mouse->down);
  const eng::Pointer* touch = pointer(7);
  ASSERT_NE(touch, nullptr);
  EXPECT_EQ(touch->position, (eng::Vec2{500 - 218, 250}));

  // Starts a second frame, in which the finger moves and lifts within one pump while the mouse
  // stays pressed.
  eng::Input::beginFrame();
  push(finger(SDL_FINGERMOTION, 7, 0.6f, 0.25f));
  push(finger(SDL_FINGERUP, 7, 0.6f, 0.3f));
  push(mouseButton(SDL_MOUSEBUTTONUP, 600, 600, SDL_TOUCH_MOUSEID));
  platform->pumpEvents();
  touch = pointer(7);
  ASSERT_NE(touch, nullptr);
  // A lifted finger is still listed in the frame of its release, with `up` set, so game code gets
  // to see the release.
  EXPECT_TRUE(touch->up);
  // Compared with a tolerance because 0.6f is not exact in binary.
  EXPECT_NEAR(touch->position.x, 600 - 218, 1e-3);
  EXPECT_TRUE(pointer(eng::kMousePointerId)->held) << "the emulated release is not the mouse's";
}

TEST_F(OffscreenPlatform, KeysAndQuitReachInputAndTheEngine) {
  eng::Engine engine;
  engine.registerScene(0, "s", [](eng::Scene&) {});
  engine.loadSceneNow(0);
  push(key(SDL_KEYDOWN, SDLK_LEFT));
  push(key(SDL_KEYDOWN, SDLK_ESCAPE));
  platform->pumpEvents(&engine);
  EXPECT_TRUE(eng::Input::getKey(eng::Key::Left));
  EXPECT_TRUE(eng::Input::getKeyDown(eng::Key::Back));
  // Without a new frame the getKeyDown check below could pass on the Escape press from before.
  // Left gets no further event and must stay held across the frame change.
  eng::Input::beginFrame();
  // Escape and the phone's key share Key::Back, so the release is queued first: the press after it
  // then counts as a new one.
  push(key(SDL_KEYUP, SDLK_ESCAPE));
  push(key(SDL_KEYDOWN, SDLK_AC_BACK));  // the phone's own back key
  platform->pumpEvents(&engine);
  EXPECT_TRUE(eng::Input::getKeyDown(eng::Key::Back));
  EXPECT_TRUE(eng::Input::getKey(eng::Key::Left));
  EXPECT_FALSE(platform->quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  // With an engine passed in, one quit event sets the flag on both the platform and the engine.
  platform->pumpEvents(&engine);
  EXPECT_TRUE(platform->quitRequested());
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(OffscreenPlatform, InstalledPlatformDrawsFramesThatCanBeSavedAsPng) {
  eng::Engine engine;
  platform->setWindowSize(640, 960);  // 50-pixel bars each side
  // No system is added by hand here: install() supplies the animation system checked next and the
  // renderer that draws the frame.
  platform->install(engine);
  ASSERT_NE(engine.system<eng::AnimationSystem>(), nullptr);
  engine.registerScene(0, "s", [](eng::Scene& s) {
    auto& cam = s.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<eng::Camera>()->setBackgroundColor({0, 0, 1, 1});
    auto& plane = s.createObject("plane");
    plane.addComponent<eng::SpriteRenderer>(
        eng::Sprite::create(eng::PixelBuffer(8, 8, {255, 0, 0, 255}), 8));
  });
  engine.loadSceneNow(0);
  engine.frame(1.0 / 60);
  eng::PixelBuffer px = platform->readPixels();
  ASSERT_EQ(px.width(), 640);
  // Three places tell the layers apart: x 20 lies in the left bar, x 60 is ten pixels into the
  // view and shows the camera's background, and the centre shows the 8-pixel sprite, one world
  // unit wide.
  EXPECT_EQ(px.at(20, 480), (eng::Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(px.at(60, 20), (eng::Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(px.at(320, 480), (eng::Rgba8{255, 0, 0, 255}));

  auto path = std::filesystem::temp_directory_path() / "vantorel_platform_shot.png";
  ASSERT_TRUE(platform->savePng(path.string(), true));
  FILE* f = std::fopen(path.string().c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char sig[8] = {};
  EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
  std::fclose(f);
  std::filesystem::remove(path);
  // A PNG file opens with an eight-byte signature whose second to fourth bytes are these letters,
  // enough to tell that an image was written.
  EXPECT_EQ(sig[1], 'P');
  EXPECT_EQ(sig[2], 'N');
  EXPECT_EQ(sig[3], 'G');
  platform->present();
}

// Without a window the view still measures 540 x 960, so code that converts positions keeps
// working, while pumping is harmless and reading or saving pixels reports that there are none.
TEST(HeadlessPlatform, DrawsNothingAndReadsNoPixels) {
  eng::LogCapture logs;
  eng::setLogToStderr(false);
  auto p = eng::Platform::create({eng::PlatformMode::Headless});
  EXPECT_EQ(p->mode(), eng::PlatformMode::Headless);
  // The cast gives null for another kind of renderer, so this pins down which one headless mode
  // picks.
  EXPECT_NE(dynamic_cast<eng::NullRenderSystem*>(&p->renderSystem()), nullptr);
  EXPECT_EQ(eng::Screen::width(), 540);
  EXPECT_EQ(eng::Screen::height(), 960);
  p->pumpEvents();
  EXPECT_TRUE(p->readPixels().empty());
  EXPECT_FALSE(p->savePng("unused.png"));
}

}  // namespace
