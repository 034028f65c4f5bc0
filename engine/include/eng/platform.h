#pragma once
// The desktop and web platform: the SDL window and its renderer, and the event pump that feeds
// Input. It does not own the frame loop: the application calls Engine::frame, then present().
//
//   auto platform = eng::Platform::create({});
//   platform->install(engine);               // event pump, animation, rendering
//   while (!platform->quitRequested()) { engine.frame(dt); platform->present(); }
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "eng/engine.h"
#include "eng/graphics.h"
#include "eng/image.h"

namespace eng {

enum class PlatformMode : uint8_t {
  Window,     // a real window
  Offscreen,  // a window of SDL's dummy video driver: nothing shown, frames still drawn (software)
  Headless,   // no SDL video at all; nothing drawn (NullRenderSystem)
};

struct PlatformConfig {
  PlatformMode mode = PlatformMode::Window;
  int width = 540;  // window size in screen coordinates
  int height = 960;
  std::string title = "Vantorel";
  bool vsync = true;
  // A file where a window remembers that OpenGL here draws on the CPU (and SDL's software
  // renderer is the better choice), so later starts skip loading the driver; empty for none.
  std::string rendererNote{};
};

// The mouse is one pointer with this id; fingers keep SDL's own finger ids.
constexpr int64_t kMousePointerId = -1;

class Platform final : public System, public std::enable_shared_from_this<Platform> {
 public:
  // Falls back to Headless, with an error line, when the window or renderer cannot be made.
  static std::shared_ptr<Platform> create(PlatformConfig config);
  // A program that opens windows calls this first in main(). A window's first start looks at
  // OpenGL in a copy of the program (so the driver is never loaded into the game); in that copy
  // this answers and ends the process. Elsewhere it returns at once.
  static void answerOpenGlProbe();
  ~Platform() override;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // Adds this platform (its event pump runs in onInput), an AnimationSystem and the render system
  // to the engine, in that order.
  void install(Engine& engine);

  PlatformMode mode() const { return mode_; }
  // SDL's video driver ("x11", "wayland", "dummy", "offscreen"...); empty without video. A window
  // on "dummy" or "offscreen" exists but nobody sees it.
  std::string videoDriver() const;
  // The video driver SDL picks on this machine now, found without opening anything; empty when
  // SDL video cannot start at all. Lets a program refuse early when there is no display. A
  // display found stays open for the next Platform::create, which takes it over.
  static std::string probeVideoDriver();
  RenderSystem& renderSystem() { return *render_; }
  std::shared_ptr<RenderSystem> renderSystemPtr() const { return render_; }

  // Reads pending events: keys, mouse, fingers, window size, quit. install() makes it run in each
  // frame's input phase; call it directly when driving frames without an engine.
  // Reading a quit request also asks `engine` (when given) to quit.
  void pumpEvents(Engine* engine = nullptr);
  void onInput(Engine& engine) override;
  // Shows the frame drawn in this frame's render phase.
  void present();
  // The time a frame is on the display, where presenting does not wait for the display itself
  // (SDL's software renderer, a driver without vsync): a loop that draws faster is never seen.
  // Zero where the present waits, or without a window.
  double unpacedFramePeriod() const;
  bool quitRequested() const { return quitRequested_; }

  // Told true when the window goes to the background (loses the focus, is minimised or hidden)
  // and false when it is back in front; called from the event pump.
  void setBackgroundListener(std::function<void(bool inBackground)> listener);

  // The game view's place in the window's drawable pixels.
  Viewport viewport() const { return viewport_; }
  // Resizes the window (screen coordinates); the game view follows at the next event pump.
  void setWindowSize(int width, int height);
  // Fills the screen with the window (at the desktop's own resolution) or gives it back its
  // size; the game view follows at the next event pump. Nothing without a window.
  void setFullscreen(bool on);

  // The frame drawn so far (see RenderSystem::readPixels).
  PixelBuffer readPixels(bool gameViewOnly = false) { return render_->readPixels(gameViewOnly); }
  bool savePng(const std::string& path, bool gameViewOnly = false);

 private:
  struct Impl;
  Platform();
  void updateViewport();

  PlatformMode mode_ = PlatformMode::Headless;
  std::unique_ptr<Impl> impl_;
  std::shared_ptr<RenderSystem> render_;
  Viewport viewport_;
  bool quitRequested_ = false;
};

}  // namespace eng
