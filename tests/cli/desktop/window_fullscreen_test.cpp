// Full screen on an X server with no window manager (Xvfb alone, as own_x_server.sh starts it):
// the window itself covers the display, so the layout made for the display's size is drawn in a
// window of that size, and it comes back to its own size and place afterwards. The X server's own
// word on the window (xwininfo) is what counts, not what SDL believes.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>

#include "eng/engine.h"
#include "eng/graphics.h"
#include "eng/log.h"
#include "eng/platform.h"

namespace {

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

int field(const std::string& info, const std::string& name) {
  const size_t at = info.find(name + ":");
  return at == std::string::npos ? -1 : atoi(info.c_str() + at + name.size() + 1);
}

// "WxH+X+Y" of a window as the X server has it.
std::string geometry(const std::string& which) {
  const std::string info = run("xwininfo " + which + " 2>/dev/null");
  return std::to_string(field(info, "Width")) + "x" + std::to_string(field(info, "Height")) + "+" +
         std::to_string(field(info, "Absolute upper-left X")) + "+" +
         std::to_string(field(info, "Absolute upper-left Y"));
}

TEST(Fullscreen, WithNoWindowManagerTheWindowCoversTheDisplayAndComesBack) {
  if (!getenv("DISPLAY")) GTEST_SKIP() << "needs the X server that own_x_server.sh starts";
  eng::setLogToStderr(false);
  eng::LogCapture logs;
  setenv("SDL_VIDEODRIVER", "x11", 1);
  eng::Engine engine;
  eng::PlatformConfig config;
  config.title = "Vantorel full screen test";
  auto platform = eng::Platform::create(config);
  ASSERT_EQ(platform->mode(), eng::PlatformMode::Window) << "no window on the X server";
  platform->install(engine);
  const std::string window = "-name '" + config.title + "'";
  const std::string display = geometry("-root");
  ASSERT_EQ(display.substr(display.find('+')), "+0+0");
  const std::string screen = display.substr(0, display.find('+'));

  // Frames until the X server has the window as `wanted` wants it, for two seconds at most.
  auto until = [&](auto wanted) {
    for (int i = 0; i < 100 && !wanted(geometry(window)); ++i) {
      engine.frame(0.02);
      platform->present();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    engine.frame(0.02);  // the size change reaches the layout
    return geometry(window);
  };
  const std::string before = until([](const std::string& g) { return g.rfind("540x960+", 0) == 0; });
  ASSERT_EQ(before.substr(0, before.find('+')), "540x960");
  EXPECT_EQ(eng::Screen::width(), 540);
  EXPECT_EQ(eng::Screen::height(), 960);

  platform->setFullscreen(true);
  EXPECT_EQ(until([&](const std::string& g) { return g == screen + "+0+0"; }), screen + "+0+0")
      << (logs.lines().empty() ? "" : logs.lines().back().text);
  const int w = atoi(screen.c_str()), h = atoi(screen.c_str() + screen.find('x') + 1);
  const eng::Viewport fill = eng::letterbox(w, h);
  EXPECT_EQ(eng::Screen::width(), fill.w) << "the layout is the covered display's";
  EXPECT_EQ(eng::Screen::height(), fill.h);

  platform->setFullscreen(false);
  EXPECT_EQ(until([&](const std::string& g) { return g == before; }), before);
  EXPECT_EQ(eng::Screen::width(), 540);
  EXPECT_EQ(eng::Screen::height(), 960);
  EXPECT_EQ(logs.countContaining("[error]"), 0);
}

}  // namespace

// The window's first start asks OpenGL in a copy of this program, which must only answer.
int main(int argc, char** argv) {
  eng::Platform::answerOpenGlProbe();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
