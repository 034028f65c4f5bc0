/*
 * Puts up a single notice screen with an engine of its own, separate from the game's. The text is
 * drawn by an overlay over an empty scene, while a small system watches input during each frame.
 * With a screenshot path, one frame is rendered and saved; otherwise a loop runs frames until a
 * key, a tap, a quit request or the time limit ends it.
 */
#include "desktop/FolderInUse.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "common/SanitizerSupport.h"
#include "eng/engine.h"
#include "eng/graphics.h"
#include "eng/input.h"
#include "eng/platform.h"

namespace app {
namespace {

constexpr double kShownSeconds = 3.0;

void draw(eng::Graphics& g) {
  const eng::Vec2 view = g.size();
  g.fillRect({0, 0, view.x, view.y}, eng::Color(0.05f, 0.07f, 0.14f, 1));
  auto font = eng::Font::loadDefault(true);
  if (!font) return;
  eng::TextStyle style;
  style.align = eng::TextAlign::Center;
  // As large as fits nine tenths of the width.
  style.size = view.y * 0.034f;
  const float wide = font->measure(kOpenElsewhere, style.size).x;
  // Shrinks by the ratio of allowed to measured width: in a 540 by 960 view the size starts at
  // 32.64, and a text 600 wide against the allowed 486 brings it to about 26.4.
  if (wide > view.x * 0.9f) style.size *= view.x * 0.9f / wide;
  eng::Vec2 text = font->measure(kOpenElsewhere, style.size);
  g.drawText(*font, kOpenElsewhere, {(view.x - text.x) / 2, view.y * 0.44f - text.y / 2}, style);

  constexpr const char* kHint = "Close it to play here";
  auto plain = eng::Font::loadDefault(false);
  if (!plain) return;
  // Starts from the size already fitted above, so the hint shrinks along with the main text.
  style.size *= 0.7f;
  style.color = eng::Color(0.75f, 0.8f, 0.9f, 1);
  text = plain->measure(kHint, style.size);
  g.drawText(*plain, kHint, {(view.x - text.x) / 2, view.y * 0.52f - text.y / 2}, style);
}

// Notes a key pressed or a finger put down in the frame; edges last only while it runs.
struct KeyOrTap final : eng::System {
  bool seen = false;
  void onAnimate(eng::Engine&, float) override {
    for (const eng::Pointer& p : eng::Input::pointers())
      if (p.down) seen = true;
    for (int k = 0; k < int(eng::Key::Count); ++k)
      if (eng::Input::getKeyDown(eng::Key(k))) seen = true;
  }
};

}  // namespace

void showOpenElsewhere(int width, int height, const std::string& screenshot) {
  const bool offscreen = !screenshot.empty();
  if (!offscreen) {
    const std::string driver = eng::Platform::probeVideoDriver();
    // These drivers show nothing, so the loop would only wait out its time unseen.
    if (driver.empty() || driver == "dummy" || driver == "offscreen") return;
  }
  eng::PlatformConfig config;
  config.mode = offscreen ? eng::PlatformMode::Offscreen : eng::PlatformMode::Window;
  config.width = width;
  config.height = height;
  auto platform = eng::Platform::create(config);
  // The platform may come up in another mode than the one asked for; then there is nothing to show
  // or save.
  if (platform->mode() != config.mode) return;
  // Comes after the platform is created because only libraries already loaded are kept.
  keepLibrariesForLeakReports();
  eng::Engine engine;
  platform->install(engine);
  auto keyOrTap = std::make_shared<KeyOrTap>();
  engine.addSystem(keyOrTap);
  platform->renderSystem().addOverlay(draw);
  // An empty scene: the frame draws nothing but the overlay.
  engine.registerScene(0, "open elsewhere", [](eng::Scene&) {});
  engine.loadSceneNow(0);

  if (offscreen) {
    engine.frame(1.0 / 60);
    platform->savePng(screenshot, true);
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  auto last = start;
  for (;;) {
    auto now = std::chrono::steady_clock::now();
    engine.frame(std::chrono::duration<double>(now - last).count());
    platform->present();
    last = now;
    // Tested after presenting, so even an immediate key press leaves one frame drawn.
    if (platform->quitRequested() || keyOrTap->seen) break;
    if (std::chrono::duration<double>(now - start).count() > kShownSeconds) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
}

}  // namespace app
