#include "common/CommandLine.h"

#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <system_error>

#include "common/FrameTimes.h"
#include "common/HeadlessRunner.h"
#include "common/LayoutCheckRunner.h"
#include "common/ReplayRunner.h"
#include "common/Soak.h"
#include "common/VerifyRunner.h"
#include "common/WindowRunner.h"
#include "desktop/FolderInUse.h"
#include "eng/log.h"
#include "eng/storage/folder_lock.h"
#include "eng/storage/folders.h"
#include "game/progress/PrintSave.h"
#include "game/services/BoardClient.h"

namespace app {
namespace {

constexpr const char* kUsage =
    "Usage: vantorel [--seed S] [--window WxH] [--scene 0|1] [--demo] [--autoplay]\n"
    "  or:  vantorel --headless [--frames N] [--autoplay [--seconds T] [--rounds R]] [--seed S] [--scene 0|1] [--verbose]\n"
    "  or:  vantorel --screenshot FILE.png [--window WxH] [--frames N] [--demo] [--autoplay] [--scene 0|1] [--tap BUTTON@FRAME]... [--seed S]\n"
    "  or:  vantorel --daily [--board URL] [--headless --autoplay] ...\n"
    "  or:  vantorel --record FILE [--headless] [--autoplay] ...\n"
    "  or:  vantorel --replay FILE [--headless] [--hashes]\n"
    "  or:  vantorel --verify FILE [--hashes]\n"
    "  or:  vantorel --print-save [FILE]\n"
    "  or:  vantorel --check-layout [--verbose]\n"
    "  or:  vantorel --soak [--frames N] [--seed S]";

constexpr const char* kAbout =
    "A vertical shoot-'em-up: slide your plane under the enemy waves, shoot them down, beat the\n"
    "bosses, pick up stars and power-ups, and keep the three best scores.";

constexpr const char* kControlsAndEnvironment =
    "Controls:\n"
    "  The on-screen joystick, the arrow keys or a gamepad's stick or pad steer and fire.\n"
    "  Escape, the Back or B button opens the exit panel; P or Start pauses a battle. In\n"
    "  menus and panels the arrow keys or the pad move the focus and Enter or A taps.\n"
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
    "  VANTOREL_SITE_URL     the web site a shared run's link names\n"
    "  SDL_RENDER_DRIVER     the renderer to draw the window with (by default OpenGL, or SDL's\n"
    "                        software renderer where OpenGL draws on the CPU)";

// What --help prints; the installed manual page is made from it, so its sections follow the
// layout help2man reads: a heading ends in a colon, an option's line starts with two spaces and
// its description starts in column 25 (a longer name keeps two spaces before it).
class ManualLayout : public CLI::Formatter {
 public:
  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
    std::string out = std::string(kUsage) + "\n\n" + app->get_description() + "\n\nOptions:\n";
    for (const CLI::Option* option : app->get_options()) out += line(*option);
    return out + "\n" + app->get_footer() + "\n";
  }

 private:
  static std::string line(const CLI::Option& option) {
    constexpr size_t kNameWidth = 20;
    std::string names;
    for (const std::string& s : option.get_snames()) names += "-" + s + ", ";
    for (const std::string& l : option.get_lnames()) names += "--" + l + ", ";
    names.resize(names.size() - 2);
    if (!option.get_type_name().empty()) names += " " + option.get_type_name();
    std::string out = "  " + names + std::string(names.size() < kNameWidth ? kNameWidth - names.size() : 0, ' ') + "  ";
    for (char c : option.get_description()) {
      out += c;
      if (c == '\n') out += std::string(2 + kNameWidth + 2, ' ');
    }
    return out + "\n";
  }
};

// A value the command line cannot take whole; parsing stops at the first.
struct Refusal {
  std::string line;
};
// The command line is done once this is printed (--help, --version).
struct Finished {};

Refusal refuse(const std::string& option, const std::string& value, const char* wanted) {
  return {"vantorel: bad value for " + option + ": \"" + value + "\" (" + wanted + ")"};
}

// The whole text as a decimal number in [low, high]: no sign unless low is negative, no spaces,
// nothing after it.
template <typename Int>
bool wholeNumber(const std::string& text, Int low, Int high, Int& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin == end || *begin == '+') return false;
  Int value{};
  auto [stop, error] = std::from_chars(begin, end, value, 10);
  if (error != std::errc() || stop != end || value < low || value > high) return false;
  out = value;
  return true;
}

// A finite decimal number of seconds short enough to count in frames.
bool seconds(const std::string& text, double& out) {
  if (text.empty() || text.front() == '+') return false;
  // strtod, not from_chars: the browser build's library has no from_chars for doubles. Only
  // plain decimals pass: no leading space, no hexadecimal.
  if (std::isspace(static_cast<unsigned char>(text.front())) ||
      text.find_first_of("xX") != std::string::npos)
    return false;
  char* stop = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &stop);
  if (errno == ERANGE || stop != text.c_str() + text.size() || !std::isfinite(value) || value < 0 ||
      value > double(kMostFrames) * kFrameStep)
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

// The options, in the order --help lists them. Each is checked as it is read, in the order the
// command line gives them, so the first bad value is the one reported.
void describe(CLI::App& app, CommandLineOptions& a) {
  auto flag = [&](const char* name, bool& on, const char* description) {
    app.add_flag_callback(name, [&on] { on = true; }, description)
        ->trigger_on_parse()
        ->disable_flag_override();
  };
  auto value = [&](const char* name, const char* type, const char* description,
                   std::function<void(const std::string&)> take) {
    return app.add_option_function<std::string>(name, std::move(take), description)
        ->type_name(type)
        ->trigger_on_parse();
  };
  // A run file's name: anything but empty.
  auto runFile = [](const char* name, std::string& into) {
    return [name, &into](const std::string& v) {
      if (v.empty()) throw refuse(name, v, "the name of a run file");
      into = v;
    };
  };

  value("--window", "WxH", "open a window of that size (at least 90x160)", [&a](const std::string& v) {
    const size_t x = v.find('x');
    if (x == std::string::npos || !wholeNumber(v.substr(0, x), 90, INT_MAX, a.width) ||
        !wholeNumber(v.substr(x + 1), 160, INT_MAX, a.height))
      throw refuse("--window", v, "WIDTHxHEIGHT in pixels, at least 90x160");
  });
  // A scene by number, for a developer who wants a battle without the menu.
  value("--scene", "0|1", "start in the menu (0, the default) or straight in a battle (1)",
        [&a](const std::string& v) {
          if (!wholeNumber(v, 0, 1, a.scene)) throw refuse("--scene", v, "0 for the menu, 1 for a battle");
          a.sceneGiven = true;
        });
  flag("--demo", a.demo, "open the engine's showcase instead of the game");
  flag("--autoplay", a.autoplay, "let the built-in pilot play, through the same controls as a player");
  value("--seed", "S", "seed the game's random numbers, so a run repeats exactly",
        [&a](const std::string& v) {
          if (!wholeNumber(v, uint64_t(0), UINT64_MAX, a.seed))
            throw refuse("--seed", v, "a whole number from 0 to 18446744073709551615");
        });
  flag("--daily", a.daily,
       "play the day's challenge: every battle on the UTC day's seed, the first\n"
       "straight away (unless --scene 0)");
  value("--board", "URL",
        "send each run played to its end to the board at URL (the address\n"
        "scripts/board prints), and remember it; --board off forgets it",
        [&a](const std::string& v) {
          if (v != "off" && !BoardClient::boardAddress(v))
            throw refuse("--board", v, "an http or https address such as http://127.0.0.1:8080/, or off");
          a.board = v;
        });
  flag("--headless", a.headless, "play without a window or sound, as fast as possible");
  value("--frames", "N", "stop after N frames", [&a](const std::string& v) {
    if (!wholeNumber(v, 0L, kMostFrames, a.frames))
      throw refuse("--frames", v, "a whole number of frames from 0 to 2000000000");
  });
  value("--seconds", "T", "with --autoplay, stop after T seconds of game time",
        [&a](const std::string& v) {
          if (!seconds(v, a.seconds))
            throw refuse("--seconds", v, "a number of seconds from 0 to 33333333, such as 90 or 2.5");
        });
  value("--rounds", "R", "with --autoplay, play R battles in a row", [&a](const std::string& v) {
    if (!wholeNumber(v, 1, 1000, a.rounds)) throw refuse("--rounds", v, "1 to 1000 battles");
  });
  flag("--verbose", a.verbose, "print the game's log lines");
  value("--screenshot", "FILE.png", "draw offscreen and save the last frame as a PNG",
        [&a](const std::string& v) {
          if (v.empty()) throw refuse("--screenshot", v, "the name of a PNG file to write");
          a.screenshot = v;
        });
  value("--tap", "BUTTON@FRAME", "tap the named button at that frame (with --screenshot or --headless)",
        [&a](const std::string& v) {
          const size_t at = v.rfind('@');
          CommandLineOptions::Tap t{at == std::string::npos ? std::string() : v.substr(0, at), 0};
          if (at == std::string::npos || t.button.empty() ||
              !wholeNumber(v.substr(at + 1), 0L, kMostFrames, t.frame))
            throw refuse("--tap", v, "a button's name and a frame, such as btnPause@600");
          a.taps.push_back(t);
        });
  value("--record", "FILE", "write each battle played as a run that can be watched again",
        runFile("--record", a.recordFile));
  value("--replay", "FILE", "watch a recorded run (in a window, or with --headless)",
        runFile("--replay", a.replayFile));
  value("--verify", "FILE",
        "replay a run headless as fast as possible, in a folder of its own;\n"
        "exit 0 when it ends with the score, stars, level and battle states\n"
        "it recorded, 1 when not, 2 when unreadable, 3 when it cannot run",
        runFile("--verify", a.verifyFile));
  flag("--hashes", a.hashes, "with --replay or --verify, print the battle's state hash each second");
  // The save to print is optional: the data folder's own by default.
  value("--print-save", "[FILE]", "print what the save file holds", [&a](const std::string& v) {
    a.printSave = true;
    a.saveFile = v;
  })->expected(0, 1);
  flag("--check-layout", a.checkLayout,
       "check every scene and panel at six screen sizes; exit 0 for no problem");
  flag("--soak", a.soak, "play for an hour of autoplay (or --frames N), printing a line a minute");
  app.add_flag_callback("-h,--help", [&app] {
                          std::fputs(app.help().c_str(), stdout);
                          throw Finished{};
                        }, "print this help and exit")
      ->trigger_on_parse();
  app.add_flag_callback("--version", [] {
                          std::puts("vantorel " VANTOREL_VERSION);
                          throw Finished{};
                        }, "print the version and exit")
      ->trigger_on_parse();
}

// The option an error of the library's names: the text before its first colon or space, which
// names a switch given a value without its dashes.
std::string optionIn(const CLI::Error& e) {
  const std::string what = e.what();
  std::string name = what.substr(0, what.find_first_of(": "));
  if (!name.empty() && name.front() != '-') name.insert(0, name.size() == 1 ? "-" : "--");
  return name;
}

}  // namespace

std::optional<int> parseCommandLine(int argc, char** argv, CommandLineOptions& a) {
  CLI::App app(kAbout, "vantorel");
  app.set_help_flag();  // ours, below, answers at once wherever it stands
  app.formatter(std::make_shared<ManualLayout>());
  app.footer(kControlsAndEnvironment);
  // Unknown words are gathered and named below, after the options the parse could read.
  app.allow_extras();
  describe(app, a);
  try {
    app.parse(argc, argv);
  } catch (const Refusal& r) {
    std::fprintf(stderr, "%s\n", r.line.c_str());
    return 2;
  } catch (const Finished&) {
    std::fflush(stdout);
    return 0;
  } catch (const CLI::ArgumentMismatch& e) {
    // Out of words with a value still to come, or a value given to a switch (--headless=1).
    const bool overridden = std::string(e.what()).find("flag override") != std::string::npos;
    std::fprintf(stderr, "vantorel: %s %s\n", optionIn(e).c_str(),
                 overridden ? "takes no value" : "needs a value");
    return 2;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "vantorel: %s\n", e.what());
    return 2;
  }
  if (const std::vector<std::string> extras = app.remaining(); !extras.empty()) {
    std::fprintf(stderr, "vantorel: unknown option %s\n", extras.front().c_str());
    std::puts(kUsage);
    return 2;
  }
  return std::nullopt;
}

int runCommandLine(int argc, char** argv) {
  CommandLineOptions a;
  if (std::optional<int> done = parseCommandLine(argc, argv, a)) return *done;
  if (a.checkLayout) return runLayoutCheck(a.verbose);
  if (a.printSave)
    return printSave(a.saveFile.empty() ? nullptr : a.saveFile.c_str(), std::cout, std::cerr);
  if (!a.screenshot.empty() && !screenshotWritable(a.screenshot)) return 2;
  // A run watched headless changes no progress: it plays in a folder of its own, beside any game.
  if (!a.soak && !a.verifyFile.empty()) return runVerify(a);
  if (!a.soak && !a.replayFile.empty() && a.headless) return runReplayHeadless(a);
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
  if (a.headless || !a.screenshot.empty()) return runHeadless(a);
  return runWindow(a);
}

}  // namespace app
