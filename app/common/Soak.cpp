#include "common/Soak.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "common/GameApp.h"
#include "common/SanitizerSupport.h"
#include "eng/engine.h"
#include "eng/log.h"
#include "eng/ui.h"
#include "game/battle/PlayerScript.h"
#include "game/pilot/Autopilot.h"

#ifdef VANTOREL_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace app {
namespace {

constexpr double kStep = 1.0 / 60.0;

// Bytes the program holds on the heap now. Under the address sanitizer its own count (freed
// blocks wait in quarantine, so the process size says little); otherwise the C library's.
size_t heapBytes() {
#if defined(VANTOREL_ASAN)
  return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#else
  struct mallinfo m = mallinfo();
  return size_t(m.uordblks);
#endif
}

size_t residentKb() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4;
}

size_t countObjects(const eng::GameObject& o) {
  size_t n = 1;
  for (const auto& child : o.children()) n += countObjects(*child);
  return n;
}

bool scorePanelShown(eng::Scene& scene) {
  eng::GameObject* plane = scene.findWithTag("Player");
  auto* player = plane ? plane->getComponent<PlayerScript>() : nullptr;
  return player && player->panelScore && player->panelScore->activeSelf();
}

}  // namespace

int runSoak(const SoakOptions& options) {
  eng::setLogToStderr(false);
  int errors = 0;
  const int errorWatch = eng::addLogSink([&](const eng::LogLine& line) {
    if (line.level == eng::LogLevel::Error) ++errors;
  });
  GameAppOptions o;
  o.headless = true;
  o.seed = options.seed ? options.seed : 1;
  // The pilot joins the menu and every battle, and taps its own way from a game over into the
  // next battle.
  o.afterSceneBuilt = [](eng::Scene& s) {
    s.createObject("Autopilot").addComponent<content::Autopilot>();
  };
  GameApp game(o);
  eng::Engine& engine = game.engine();

  int gameOvers = 0;
  long panelFrames = -1;  // frames since the score panel came up, -1 while a run goes on
  const auto started = std::chrono::steady_clock::now();
  auto report = [&](long frame) {
    eng::Scene& scene = engine.scene();
    size_t objects = 0;
    for (const auto& root : scene.roots()) objects += countObjects(*root);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "frame=%ld game_time_s=%.0f game_overs=%d objects=%zu behaviours=%zu routines=%zu "
        "delayed_calls=%zu delayed_destroys=%zu heap_kb=%zu rss_kb=%zu errors=%d real_s=%.1f\n",
        frame, double(frame) * kStep, gameOvers, objects, scene.behaviourCount(),
        scene.routineCount(), scene.delayedCallCount(), scene.delayedDestroyCount(),
        heapBytes() / 1024, residentKb(), errors, seconds);
    std::fflush(stdout);
  };

  for (long frame = 1; frame <= options.frames; ++frame) {
    game.frame(kStep);
    if (panelFrames < 0 && scorePanelShown(engine.scene())) {
      ++gameOvers;
      panelFrames = 0;
    } else if (panelFrames >= 0 && !scorePanelShown(engine.scene())) {
      panelFrames = -1;  // on to the next battle
    } else if (panelFrames >= 0 && ++panelFrames == 600) {
      // Still on the score panel after ten seconds: "Play again", as a player would.
      eng::GameObject* again = engine.scene().find("btnPlayAgain");
      auto* button = again ? again->getComponent<eng::ui::Button>() : nullptr;
      if (!button) {
        std::fprintf(stderr, "vantorel: no \"Play again\" button on the score panel\n");
        eng::removeLogSink(errorWatch);
        return 1;
      }
      button->click();
      panelFrames = -1;
    }
    if (frame % options.reportEvery == 0 || frame == options.frames) report(frame);
  }
  eng::removeLogSink(errorWatch);
  return 0;
}

}  // namespace app
