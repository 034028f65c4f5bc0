#include "common/CommandLine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "common/GameApp.h"
#include "eng/engine.h"
#include "eng/log.h"
#include "eng/platform.h"
#include "game/battle/CreateEnemies.h"
#include "game/battle/PlayerScript.h"
#include "game/content/Autopilot.h"
#include "game/progress/KeepScore.h"
#include "game/progress/PrintSave.h"
#include "game/progress/SaveSystem.h"

namespace app {
namespace {

constexpr double kStep = 1.0 / 60.0;

struct Args {
  bool headless = false, autoplay = false, demo = false, verbose = false;
  bool printSave = false;
  std::string saveFile, screenshot;
  long frames = -1;
  double seconds = 120;
  uint32_t seed = 0;
  int width = 540, height = 960;
};

void usage() {
  std::puts(
      "usage: vantorel [--seed S] [--window WxH] [--demo] [--autoplay]\n"
      "       vantorel --headless [--frames N] [--autoplay [--seconds T]] [--seed S] [--verbose]\n"
      "       vantorel --screenshot FILE.png [--frames N] [--demo] [--autoplay] [--seed S]\n"
      "       vantorel --print-save [FILE]");
}

bool parse(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    std::string s = argv[i];
    auto next = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "vantorel: %s needs a value\n", what);
        return nullptr;
      }
      return argv[++i];
    };
    if (s == "--headless")
      a.headless = true;
    else if (s == "--autoplay")
      a.autoplay = true;
    else if (s == "--demo")
      a.demo = true;
    else if (s == "--verbose")
      a.verbose = true;
    else if (s == "--print-save") {
      a.printSave = true;
      if (i + 1 < argc && argv[i + 1][0] != '-') a.saveFile = argv[++i];
    } else if (s == "--frames" || s == "--seconds" || s == "--seed" || s == "--window" ||
               s == "--screenshot") {
      const char* v = next(s.c_str());
      if (!v) return false;
      char* end = nullptr;
      if (s == "--frames")
        a.frames = std::strtol(v, &end, 10);
      else if (s == "--seconds")
        a.seconds = std::strtod(v, &end);
      else if (s == "--seed")
        a.seed = uint32_t(std::strtoul(v, &end, 10));
      else if (s == "--screenshot") {
        a.screenshot = v;
        continue;
      } else {
        if (std::sscanf(v, "%dx%d", &a.width, &a.height) != 2 || a.width < 90 || a.height < 160) {
          std::fprintf(stderr, "vantorel: --window wants WIDTHxHEIGHT\n");
          return false;
        }
        continue;
      }
      if (!end || *end) {
        std::fprintf(stderr, "vantorel: bad value for %s: %s\n", s.c_str(), v);
        return false;
      }
    } else if (s == "--help" || s == "-h") {
      usage();
      std::exit(0);
    } else {
      std::fprintf(stderr, "vantorel: unknown option %s\n", s.c_str());
      usage();
      return false;
    }
  }
  return true;
}

bool runEnded(eng::Engine& engine) {
  if (!engine.hasScene()) return false;
  eng::GameObject* plane = engine.scene().findWithTag("Player");
  if (!plane) return false;
  auto* player = plane->getComponent<PlayerScript>();
  return player && player->panelScore && player->panelScore->activeSelf();
}

int runHeadless(const Args& a) {
  eng::setLogToStderr(a.verbose);
  GameAppOptions o;
  o.headless = a.screenshot.empty();
  o.offscreen = !a.screenshot.empty();
  o.demo = a.demo;
  o.seed = a.seed ? a.seed : 1;
  if (a.autoplay)
    o.afterBattleBuilt = [](eng::Scene& s) {
      s.createObject("Autopilot").addComponent<content::Autopilot>();
    };
  GameApp game(o);
  eng::Engine& engine = game.engine();

  long frames = 0;
  double total = 0, worst = 0;
  bool ended = false;
  const long maxFrames = a.frames >= 0 ? a.frames : long(a.seconds / kStep + 0.5);
  while (frames < maxFrames) {
    auto t0 = std::chrono::steady_clock::now();
    game.frame(kStep);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    total += ms;
    worst = std::max(worst, ms);
    ++frames;
    if (a.autoplay && runEnded(engine)) {
      ended = true;
      // A few more frames let the score panel finish its work.
      for (int i = 0; i < 30; ++i) game.frame(kStep);
      break;
    }
  }
  if (!a.screenshot.empty()) {
    if (!game.platform().savePng(a.screenshot, true)) {
      std::fprintf(stderr, "vantorel: could not write %s\n", a.screenshot.c_str());
      return 1;
    }
  }
  if (a.autoplay || a.frames < 0) {
    int launched = 0;
    if (auto* spawner = engine.scene().findObjectOfType<CreateEnemies>())
      launched = spawner->launchedCount();
    std::printf("score=%d stars=%d level=%d launched=%d frames=%ld", KeepScore::totalScore,
                KeepScore::starScore, CreateEnemies::level, launched, frames);
    if (ended) {
      bool saved = false;
      try {
        saved = SaveSystem::LoadPlayer().has_value();
      } catch (const std::exception&) {
      }
      std::printf(" game_over=yes saved=%s", saved ? "yes" : "no");
    } else {
      std::printf(" game_over=no");
    }
    std::printf(" mean_frame_ms=%.3f worst_frame_ms=%.3f\n", frames ? total / double(frames) : 0.0,
                worst);
  } else {
    std::printf("frames=%ld mean_frame_ms=%.3f worst_frame_ms=%.3f\n", frames,
                frames ? total / double(frames) : 0.0, worst);
  }
  return 0;
}

int runWindow(const Args& a) {
  GameAppOptions o;
  o.demo = a.demo;
  o.seed = a.seed;
  o.windowWidth = a.width;
  o.windowHeight = a.height;
  if (a.autoplay)
    o.afterBattleBuilt = [](eng::Scene& s) {
      s.createObject("Autopilot").addComponent<content::Autopilot>();
    };
  GameApp game(o);
  auto last = std::chrono::steady_clock::now();
  // With vsync the present waits for the display; without it (some drivers) a frame takes
  // microseconds, so the loop is held near 240 frames a second instead of spinning a core.
  constexpr auto kShortestFrame = std::chrono::microseconds(4167);
  for (;;) {
    auto now = std::chrono::steady_clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    if (!game.frame(dt)) break;
    auto spent = std::chrono::steady_clock::now() - now;
    if (spent < kShortestFrame) std::this_thread::sleep_for(kShortestFrame - spent);
  }
  return 0;
}

}  // namespace

int runCommandLine(int argc, char** argv) {
  Args a;
  if (!parse(argc, argv, a)) return 2;
  if (a.printSave)
    return printSave(a.saveFile.empty() ? nullptr : a.saveFile.c_str(), std::cout, std::cerr);
  if (a.headless || !a.screenshot.empty()) return runHeadless(a);
  return runWindow(a);
}

}  // namespace app
