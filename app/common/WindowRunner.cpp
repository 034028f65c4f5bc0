#include "common/WindowRunner.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "common/CommandLine.h"
#include "common/GameApp.h"
#include "common/Runners.h"
#include "common/SanitizerSupport.h"
#include "eng/engine.h"
#include "eng/log.h"
#include "eng/platform.h"
#include "game/pilot/Autopilot.h"

namespace app {
namespace {

// Holds the log lines of the game's start back from stderr until it is known whether a window
// opened: without one the player gets a single line saying what to do instead, not the platform's
// errors followed by a game running unseen at full speed.
class WindowCheck {
  // Drivers whose windows nobody sees; SDL falls back to them when no display answers.
  static bool unseen(const std::string& driver) {
    return driver.empty() || driver == "dummy" || driver == "offscreen" || driver == "evdev";
  }
  static std::string noDisplay(const std::string& driver) {
    if (driver.empty()) return "no display to open a window on (SDL video does not start)";
    return "no display to open a window on (SDL would use its \"" + driver + "\" video driver)";
  }
  static bool refuse(const std::string& why) {
    std::fprintf(stderr,
                 "vantorel: %s; run with --headless to play without a window, or with "
                 "--screenshot FILE.png to draw offscreen\n",
                 why.c_str());
    return false;
  }

 public:
  WindowCheck() {
    eng::setLogToStderr(false);
    sink_ = eng::addLogSink([this](const eng::LogLine& line) { held_.push_back(line); });
  }
  ~WindowCheck() { release(); }

  bool opened(GameApp& game) {
    release();
    const std::string driver = game.platform().videoDriver();
    std::string why;
    if (game.platform().mode() != eng::PlatformMode::Window) {
      why = "cannot open a window";
      for (const eng::LogLine& line : held_)
        if (line.level == eng::LogLevel::Error) {
          std::string text = line.text;
          while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
          why += " (" + text + ")";
          break;
        }
    } else if (unseen(driver)) {
      why = noDisplay(driver);
    }
    if (why.empty()) {
      for (const eng::LogLine& line : held_)
        std::fprintf(stderr, "%s%s\n", line.level == eng::LogLevel::Error ? "[error] " : "",
                     line.text.c_str());
      return true;
    }
    return refuse(why);
  }

  // Before anything is built (no sound device opened, no picture painted) when SDL would put
  // the window on no display at all.
  static bool displayFound() {
    const std::string driver = eng::Platform::probeVideoDriver();
    return !unseen(driver) || refuse(noDisplay(driver));
  }

 private:
  void release() {
    if (sink_ < 0) return;
    eng::removeLogSink(sink_);
    eng::setLogToStderr(true);
    sink_ = -1;
  }

  int sink_ = -1;
  std::vector<eng::LogLine> held_;
};

}  // namespace

int runWindow(const CommandLineOptions& a) {
  GameAppOptions o;
  o.demo = a.demo;
  o.startScene = a.scene;
  o.seed = a.seed;
  if (!takeRuns(a, o)) return 2;
  takeBoard(a, o);
  o.windowWidth = a.width;
  o.windowHeight = a.height;
  // The pilot plays in a window too, for measuring a busy battle on a real display.
  if (a.autoplay)
    o.afterSceneBuilt = [](eng::Scene& s) {
      s.createObject("Autopilot").addComponent<content::Autopilot>();
    };
  if (!WindowCheck::displayFound()) return 1;
  WindowCheck window;
  GameApp game(o);
  if (!window.opened(game)) return 1;
  keepLibrariesForLeakReports();
  using Clock = std::chrono::steady_clock;
  // With vsync the present waits for the display, and the loop is only kept from spinning a core
  // (at most 240 frames a second). Without it a frame is drawn once per refresh of the display,
  // on a steady beat, so each one brings exactly one of a battle's 1/60 s steps.
  const double unpaced = game.unpacedFramePeriod();
  const auto period = unpaced > 0 ? std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(unpaced))
                                  : std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::microseconds(4167));
  auto last = Clock::now();
  auto beat = last;
  for (;;) {
    auto now = Clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    if (!game.frame(dt)) break;
    beat += period;
    // A frame that ran long (a load, a busy machine) starts a new beat rather than a burst.
    if (beat + period < Clock::now()) beat = Clock::now();
    std::this_thread::sleep_until(beat);
  }
  return game.finishRecording() ? 0 : 1;
}

}  // namespace app
