#include "common/CommandLine.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>
#include <string>
#include <thread>
#include <vector>

#include "common/GameApp.h"
#include "common/RunVerifier.h"
#include "common/SanitizerSupport.h"
#include "common/Soak.h"
#include "desktop/FolderInUse.h"
#include "eng/engine.h"
#include "eng/input.h"
#include "eng/log.h"
#include "eng/platform.h"
#include "eng/storage/folder_lock.h"
#include "eng/storage/folders.h"
#include "eng/ui.h"
#include "game/battle/CreateEnemies.h"
#include "game/battle/PlayerScript.h"
#include "game/content/LayoutCheck.h"
#include "game/pilot/Autopilot.h"
#include "game/progress/KeepScore.h"
#include "game/progress/PrintSave.h"
#include "game/progress/SetNewScore.h"
#include "game/replay/RunDirector.h"
#include "game/replay/RunStore.h"

namespace app {
namespace {

constexpr double kStep = 1.0 / 60.0;

struct Args {
  bool headless = false, autoplay = false, demo = false, verbose = false;
  bool printSave = false, soak = false, checkLayout = false, hashes = false;
  std::string saveFile, screenshot;
  std::string recordFile, replayFile, verifyFile;
  long frames = -1;
  double seconds = 120;
  uint64_t seed = 0;
  int width = 540, height = 960;
  int scene = 0;   // the scene the game opens: 0 the menu, 1 a battle
  int rounds = 1;  // with --autoplay: battles played before the run stops
  // Buttons to tap by name at given frames, as a finger would (screenshots of panels, debugging).
  struct Tap {
    std::string button;
    long frame;
  };
  std::vector<Tap> taps;
};

// The longest run a count or a time may ask for: about a year of frames, and far below where a
// frame count or the seconds-to-frames conversion would overflow.
constexpr long kMostFrames = 2'000'000'000;

void usage() {
  std::puts(
      "Usage: vantorel [--seed S] [--window WxH] [--scene 0|1] [--demo] [--autoplay]\n"
      "  or:  vantorel --headless [--frames N] [--autoplay [--seconds T] [--rounds R]] [--seed S] [--scene 0|1] [--verbose]\n"
      "  or:  vantorel --screenshot FILE.png [--window WxH] [--frames N] [--demo] [--autoplay] [--scene 0|1] [--tap BUTTON@FRAME]... [--seed S]\n"
      "  or:  vantorel --record FILE [--headless] [--autoplay] ...\n"
      "  or:  vantorel --replay FILE [--headless] [--hashes]\n"
      "  or:  vantorel --verify FILE [--hashes]\n"
      "  or:  vantorel --print-save [FILE]\n"
      "  or:  vantorel --check-layout [--verbose]\n"
      "  or:  vantorel --soak [--frames N] [--seed S]");
}

// What --help prints; the installed manual page is made from it, so its sections follow the
// layout help2man reads (a heading ends in a colon, an option's line starts with two spaces).
void help() {
  usage();
  std::puts(
      "\n"
      "A vertical shoot-'em-up: slide your plane under the enemy waves, shoot them down, beat the\n"
      "bosses, pick up stars and power-ups, and keep the three best scores.\n"
      "\n"
      "Options:\n"
      "  --window WxH          open a window of that size (at least 90x160)\n"
      "  --scene 0|1           start in the menu (0, the default) or straight in a battle (1)\n"
      "  --demo                open the engine's showcase instead of the game\n"
      "  --autoplay            let the built-in pilot play, through the same controls as a player\n"
      "  --seed S              seed the game's random numbers, so a run repeats exactly\n"
      "  --headless            play without a window or sound, as fast as possible\n"
      "  --frames N            stop after N frames\n"
      "  --seconds T           with --autoplay, stop after T seconds of game time\n"
      "  --rounds R            with --autoplay, play R battles in a row\n"
      "  --verbose             print the game's log lines\n"
      "  --screenshot FILE.png  draw offscreen and save the last frame as a PNG\n"
      "  --tap BUTTON@FRAME    tap the named button at that frame (with --screenshot or --headless)\n"
      "  --record FILE         write each battle played as a run that can be watched again\n"
      "  --replay FILE         watch a recorded run (in a window, or with --headless)\n"
      "  --verify FILE         replay a run headless as fast as possible; exit 0 when it gives the\n"
      "                        score, stars and level it recorded, 1 when not, 2 when unreadable\n"
      "  --hashes              with --replay or --verify, print the battle's state hash each second\n"
      "  --print-save [FILE]   print what the save file holds\n"
      "  --check-layout        check every scene and panel at six screen sizes; exit 0 for no problem\n"
      "  --soak                play for an hour of autoplay (or --frames N), printing a line a minute\n"
      "  -h, --help            print this help and exit\n"
      "  --version             print the version and exit\n"
      "\n"
      "Controls:\n"
      "  The on-screen joystick, the arrow keys or a gamepad's stick or pad steer and fire.\n"
      "  Escape, the Back or B button opens the exit panel; Start pauses a battle. In menus and\n"
      "  panels the arrow keys or the pad move the focus and Enter or A taps.\n"
      "\n"
      "Environment:\n"
      "  VANTOREL_DATA_DIR     where the save and the preferences live (by default\n"
      "                        $XDG_DATA_HOME/vantorel, or ~/.local/share/vantorel)\n"
      "  VANTOREL_CACHE_DIR    where shared pictures and painted content are kept (by default\n"
      "                        $XDG_CACHE_HOME/vantorel, or ~/.cache/vantorel)\n"
      "  VANTOREL_FONT, VANTOREL_FONT_BOLD\n"
      "                        a .ttf file to draw the texts with instead of DejaVu Sans\n"
      "  VANTOREL_PACKAGE_ID, VANTOREL_STORE_HOST, VANTOREL_PRIVACY_URL\n"
      "                        the package identifier, store host and privacy page the game shares\n"
      "  SDL_RENDER_DRIVER     the renderer to draw the window with (by default OpenGL, or SDL's\n"
      "                        software renderer where OpenGL draws on the CPU)");
}

bool refuse(const std::string& option, const char* value, const char* wanted) {
  std::fprintf(stderr, "vantorel: bad value for %s: \"%s\" (%s)\n", option.c_str(), value, wanted);
  return false;
}

// The whole text as a decimal number in [low, high]: no sign unless low is negative, no spaces,
// nothing after it.
template <typename Int>
bool wholeNumber(const char* text, Int low, Int high, Int& out) {
  const char* end = text + std::strlen(text);
  if (text == end || *text == '+') return false;
  Int value{};
  auto [stop, error] = std::from_chars(text, end, value, 10);
  if (error != std::errc() || stop != end || value < low || value > high) return false;
  out = value;
  return true;
}

// A finite decimal number of seconds short enough to count in frames.
bool seconds(const char* text, double& out) {
  const char* end = text + std::strlen(text);
  if (text == end || *text == '+') return false;
  // strtod, not from_chars: the browser build's library has no from_chars for doubles. Only
  // plain decimals pass: no leading space, no hexadecimal.
  if (std::isspace(static_cast<unsigned char>(*text)) || std::strpbrk(text, "xX")) return false;
  char* stop = nullptr;
  errno = 0;
  const double value = std::strtod(text, &stop);
  if (errno == ERANGE || stop != end || !std::isfinite(value) || value < 0 ||
      value > double(kMostFrames) * kStep)
    return false;
  out = value;
  return true;
}

// Whether a PNG can be made at path: tried now, so a bad path fails before a minute of frames
// rather than after it. A file that did not exist before is removed again.
bool screenshotWritable(const std::string& path) {
  bool existed = ::access(path.c_str(), F_OK) == 0;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    std::fprintf(stderr, "vantorel: cannot write the screenshot %s: %s\n", path.c_str(),
                 std::strerror(errno));
    return false;
  }
  ::close(fd);
  if (!existed) ::unlink(path.c_str());
  return true;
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
    else if (s == "--soak")
      a.soak = true;
    else if (s == "--check-layout")
      a.checkLayout = true;
    else if (s == "--hashes")
      a.hashes = true;
    else if (s == "--record" || s == "--replay" || s == "--verify") {
      const char* v = next(s.c_str());
      if (!v) return false;
      if (!*v) return refuse(s, v, "the name of a run file");
      (s == "--record" ? a.recordFile : s == "--replay" ? a.replayFile : a.verifyFile) = v;
    } else if (s == "--print-save") {
      a.printSave = true;
      if (i + 1 < argc && argv[i + 1][0] != '-') a.saveFile = argv[++i];
    } else if (s == "--scene") {
      // A scene by number, for a developer who wants a battle without the menu.
      const char* v = next(s.c_str());
      if (!v) return false;
      if (!wholeNumber(v, 0, 1, a.scene)) return refuse(s, v, "0 for the menu, 1 for a battle");
    } else if (s == "--rounds") {
      const char* v = next(s.c_str());
      if (!v) return false;
      if (!wholeNumber(v, 1, 1000, a.rounds)) return refuse(s, v, "1 to 1000 battles");
    } else if (s == "--tap") {
      const char* v = next(s.c_str());
      if (!v) return false;
      const char* at = std::strrchr(v, '@');
      Args::Tap t{at ? std::string(v, at) : std::string(), 0};
      if (!at || t.button.empty() || !wholeNumber(at + 1, 0L, kMostFrames, t.frame))
        return refuse(s, v, "a button's name and a frame, such as btnPause@600");
      a.taps.push_back(t);
    } else if (s == "--frames" || s == "--seconds" || s == "--seed" || s == "--window" ||
               s == "--screenshot") {
      const char* v = next(s.c_str());
      if (!v) return false;
      if (s == "--frames") {
        if (!wholeNumber(v, 0L, kMostFrames, a.frames))
          return refuse(s, v, "a whole number of frames from 0 to 2000000000");
      } else if (s == "--seconds") {
        if (!seconds(v, a.seconds))
          return refuse(s, v, "a number of seconds from 0 to 33333333, such as 90 or 2.5");
      } else if (s == "--seed") {
        if (!wholeNumber(v, uint64_t(0), UINT64_MAX, a.seed))
          return refuse(s, v, "a whole number from 0 to 18446744073709551615");
      } else if (s == "--screenshot") {
        if (!*v) return refuse(s, v, "the name of a PNG file to write");
        a.screenshot = v;
      } else {
        const char* x = std::strchr(v, 'x');
        std::string w = x ? std::string(v, x) : std::string();
        if (!x || !wholeNumber(w.c_str(), 90, INT_MAX, a.width) ||
            !wholeNumber(x + 1, 160, INT_MAX, a.height))
          return refuse(s, v, "WIDTHxHEIGHT in pixels, at least 90x160");
      }
    } else if (s == "--help" || s == "-h") {
      help();
      std::exit(0);
    } else if (s == "--version") {
      std::puts("vantorel " VANTOREL_VERSION);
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

// A finger on the centre of the shown object of that name, and lifted again a frame later.
void tapButton(eng::Engine& engine, const std::string& name, bool down) {
  constexpr int64_t kFinger = 9000;
  eng::GameObject* o = engine.hasScene() ? engine.scene().find(name) : nullptr;
  auto* rect = o ? o->getComponent<eng::ui::RectTransform>() : nullptr;
  if (!rect) {
    if (down) std::fprintf(stderr, "vantorel: --tap: no button %s is shown\n", name.c_str());
    if (!down) eng::Input::pointerUp(kFinger, {});
    return;
  }
  const eng::Vec2 at = rect->screenRect().center();
  if (down)
    eng::Input::pointerDown(kFinger, at);
  else
    eng::Input::pointerUp(kFinger, at);
}

void printHashes(const std::vector<uint32_t>& hashes) {
  std::printf("hashes=");
  for (size_t i = 0; i < hashes.size(); ++i)
    std::printf("%s%08x", i ? "," : "", unsigned(hashes[i]));
  std::printf("\n");
}

// Reads a run for --replay or --verify; on refusal, the one line saying why.
std::optional<RunRecord> readRun(const std::string& path) {
  RunReadResult r = RunStore::read(path);
  if (!r.run) std::fprintf(stderr, "vantorel: cannot replay %s: %s\n", path.c_str(), r.why.c_str());
  return std::move(r.run);
}

// What a headless run and a window share of the command line: the run to record and the one to
// play back. False when the run to play back cannot be read (its line is printed).
bool takeRuns(const Args& a, GameAppOptions& o) {
  o.recordFile = a.recordFile;
  if (a.replayFile.empty()) return true;
  o.replay = readRun(a.replayFile);
  return o.replay.has_value();
}

// Plays a run headless, as fast as it goes, and prints the summary line of a run. With `verify`,
// 0 when it ended with the figures it recorded, 1 when it did not.
// Headless runs report how long the game's frames took: the mean and the worst, in milliseconds.
struct FrameTimes {
  long frames = 0;
  double total = 0, worst = 0;

  void step(GameApp& game) {
    const auto t0 = std::chrono::steady_clock::now();
    game.frame(kStep);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    total += ms;
    worst = std::max(worst, ms);
    ++frames;
  }
  double mean() const { return frames ? total / double(frames) : 0.0; }
};

int runReplayHeadless(const Args& a, const VerifyReport& end, bool verify) {
  std::printf("score=%d stars=%d level=%d launched=%d frames=%u game_over=%s saved=no", end.score,
              end.stars, end.level, end.launched, end.frames, end.gameOver ? "yes" : "no");
  std::printf(" mean_frame_ms=%.3f worst_frame_ms=%.3f\n", end.meanFrameMs, end.worstFrameMs);
  if (a.hashes) printHashes(end.secondHashes);
  if (end.verdict == VerifyReport::Verdict::Reproduces) return 0;
  std::fprintf(stderr, "vantorel: the run did not reproduce: %s\n", end.why.c_str());
  return verify ? 1 : 0;
}

int runHeadless(const Args& a) {
  eng::setLogToStderr(a.verbose);
  GameAppOptions o;
  o.headless = a.screenshot.empty();
  o.offscreen = !a.screenshot.empty();
  o.demo = a.demo;
  o.startScene = a.scene;
  o.seed = a.seed ? a.seed : 1;
  // --window gives the offscreen picture's size, letterbox bars included.
  o.windowWidth = a.width;
  o.windowHeight = a.height;
  // A screenshot of a run being watched too (--replay with --screenshot).
  if (!takeRuns(a, o)) return 2;
  // The pilot joins the menu and every battle: it taps Play, plays, and at each game over taps
  // its way into the next battle.
  if (a.autoplay)
    o.afterSceneBuilt = [](eng::Scene& s) {
      s.createObject("Autopilot").addComponent<content::Autopilot>();
    };
  GameApp game(o);
  eng::Engine& engine = game.engine();

  FrameTimes times;
  const long& frames = times.frames;
  bool ended = false;
  // The run's figures as the game over took them: points still counting in after the last hit
  // are not the run's, and the save never sees them.
  int32_t score = 0, stars = 0;
  int saves = 0;
  const int saveWatch = eng::addLogSink([&](const eng::LogLine& line) {
    if (line.level == eng::LogLevel::Info && line.text == "File saved successfully") ++saves;
  });
  int gameOvers = 0;
  bool wasEnded = false;
  const long maxFrames = a.frames >= 0 ? a.frames : long(a.seconds / kStep + 0.5);
  while (frames < maxFrames) {
    for (const auto& t : a.taps)
      if (t.frame == frames)
        tapButton(engine, t.button, true);
      else if (t.frame + 1 == frames)
        tapButton(engine, t.button, false);
    times.step(game);
    const bool endedNow = a.autoplay && runEnded(engine);
    if (endedNow && !wasEnded) ++gameOvers;
    if (!endedNow && wasEnded) saves = 0;  // a new battle: only its own save counts
    wasEnded = endedNow;
    if (endedNow && gameOvers >= a.rounds) {
      ended = true;
      if (auto* merge = engine.scene().findObjectOfType<SetNewScore>()) {
        score = merge->runScore();
        stars = merge->runStars();
      }
      // A few more frames let the score panel finish its work.
      for (int i = 0; i < 30; ++i) game.frame(kStep);
      break;
    }
  }
  eng::removeLogSink(saveWatch);
  const bool recorded = game.finishRecording();
  if (!ended) {
    score = KeepScore::totalScore;
    stars = KeepScore::starScore;
  }
  if (!a.screenshot.empty()) {
    // The whole window: a --window that is not 9:16 shows its bars too.
    if (!game.platform().savePng(a.screenshot, false)) {
      std::fprintf(stderr, "vantorel: could not write %s\n", a.screenshot.c_str());
      return 1;
    }
  }
  if (a.autoplay || a.frames < 0) {
    int launched = 0;
    if (auto* spawner = engine.scene().findObjectOfType<CreateEnemies>())
      launched = spawner->launchedCount();
    std::printf("score=%d stars=%d level=%d launched=%d frames=%ld", score, stars,
                CreateEnemies::level, launched, frames);
    if (ended) {
      std::printf(" game_over=yes saved=%s", saves > 0 ? "yes" : "no");
    } else {
      std::printf(" game_over=no");
    }
    std::printf(" mean_frame_ms=%.3f worst_frame_ms=%.3f\n", times.mean(), times.worst);
    if (a.hashes) printHashes(game.runs().secondHashes());
  } else {
    std::printf("frames=%ld mean_frame_ms=%.3f worst_frame_ms=%.3f\n", frames, times.mean(),
                times.worst);
    if (a.hashes) printHashes(game.runs().secondHashes());
  }
  return recorded ? 0 : 1;
}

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

int runWindow(const Args& a) {
  GameAppOptions o;
  o.demo = a.demo;
  o.startScene = a.scene;
  o.seed = a.seed;
  if (!takeRuns(a, o)) return 2;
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

// The layout check plays with saves and preferences of its own, in a folder made for it and
// removed afterwards, so the player's are never touched.
int runLayoutCheck(bool verbose) {
  std::error_code ec;
  const auto base = std::filesystem::temp_directory_path(ec);
  std::string folder = base.string() + "/vantorel-layout-XXXXXX";
  if (ec || !::mkdtemp(folder.data())) {
    if (ec) errno = ec.value();
    std::fprintf(stderr, "vantorel: cannot make a folder for the layout check: %s\n",
                 std::strerror(errno));
    return 2;
  }
  ::setenv("VANTOREL_DATA_DIR", folder.c_str(), 1);
  eng::setLogToStderr(false);
  int problems = 0;
  {
    GameAppOptions o;
    o.headless = true;
    o.seed = 1;
    GameApp game(o);
    problems = content::checkGameLayout(game.engine(), std::cout, verbose ? &std::cerr : nullptr);
  }
  std::filesystem::remove_all(folder, ec);
  return problems == 0 ? 0 : 1;
}

}  // namespace

int runCommandLine(int argc, char** argv) {
  Args a;
  if (!parse(argc, argv, a)) return 2;
  if (a.checkLayout) return runLayoutCheck(a.verbose);
  if (a.printSave)
    return printSave(a.saveFile.empty() ? nullptr : a.saveFile.c_str(), std::cout, std::cerr);
  if (!a.screenshot.empty() && !screenshotWritable(a.screenshot)) return 2;
  // One game per data folder: a second one would play on the progress it read at its start and
  // undo what the first one saves. Held until the process ends; the system lets it go however the
  // process ends. Reading a save (--print-save) changes nothing and needs no lock.
  const std::string folder = eng::storage::dataDirectory();
  eng::storage::FolderLock lock = eng::storage::FolderLock::take(folder);
  if (lock.state() == eng::storage::FolderLock::State::HeldByOther) {
    std::string holder =
        lock.holder() > 0 ? " (process " + std::to_string(lock.holder()) + ")" : "";
    std::fprintf(stderr,
                 "vantorel: another Vantorel%s is playing on the data folder %s; close it first, "
                 "or give this one another folder with VANTOREL_DATA_DIR\n",
                 holder.c_str(), folder.c_str());
    if (!a.headless && !a.soak) showOpenElsewhere(a.width, a.height, a.screenshot);
    return 1;
  }
  if (lock.state() == eng::storage::FolderLock::State::Unavailable)
    eng::logError("Cannot make sure this is the only game on its data folder (" + lock.message() +
                  "); playing on");
  if (a.soak) {
    SoakOptions soak;
    if (a.frames >= 0) soak.frames = a.frames;
    soak.seed = a.seed;
    return runSoak(soak);
  }
  if (!a.verifyFile.empty() || (!a.replayFile.empty() && a.headless)) {
    const std::string& path = a.verifyFile.empty() ? a.replayFile : a.verifyFile;
    std::optional<RunRecord> run = readRun(path);
    if (!run) return 2;
    eng::setLogToStderr(a.verbose);
    return runReplayHeadless(a, verifyRun(std::move(*run)), !a.verifyFile.empty());
  }
  if (a.headless || !a.screenshot.empty()) return runHeadless(a);
  return runWindow(a);
}

}  // namespace app
