#pragma once
// The desktop program's command line: what each option asks for, read and checked as a whole
// before anything starts, and the runner it goes to.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The longest run a count or a time may ask for: about a year of frames, and far below where a
// frame count or the seconds-to-frames conversion would overflow.
inline constexpr long kMostFrames = 2'000'000'000;

struct CommandLineOptions {
  bool headless = false, autoplay = false, demo = false, verbose = false;
  bool printSave = false, soak = false, checkLayout = false, hashes = false;
  std::string saveFile, screenshot;
  std::string recordFile, replayFile, verifyFile;
  long frames = -1;  // -1: not given
  double seconds = 120;
  uint64_t seed = 0;
  int width = 540, height = 960;
  int scene = 0;   // the scene the game opens: 0 the menu, 1 a battle
  int rounds = 1;  // with --autoplay: battles played before the run stops
  bool daily = false;       // every battle on the UTC day's seed
  bool sceneGiven = false;  // --scene was given (--daily opens a battle unless it was)
  // --board: the board's address to use and remember, or "off" to forget it; nothing: the
  // remembered one.
  std::optional<std::string> board;
  // Buttons to tap by name at given frames, as a finger would (screenshots of panels, debugging).
  struct Tap {
    std::string button;
    long frame;
  };
  std::vector<Tap> taps;
};

// Reads argv into options, each value taken whole or refused. Returns the exit status when the
// program is done with its command line alone: 0 after --help or --version (printed on stdout),
// 2 after a refusal (one line on stderr naming the option). Nothing when it is to run.
std::optional<int> parseCommandLine(int argc, char** argv, CommandLineOptions& options);

// The desktop program: a window by default, or a headless run, a replay, a verify, a demo, a
// layout check, a soak or a save report.
int runCommandLine(int argc, char** argv);

}  // namespace app
