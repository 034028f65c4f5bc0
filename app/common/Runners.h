#pragma once
// What the command line's runners share: reading the run a start plays back, and the lines a
// replay prints.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/replay/RunFile.h"

struct VerifyReport;

namespace app {

struct CommandLineOptions;
struct GameAppOptions;

// Reads a run for --replay or --verify; on refusal, prints the one line saying why.
std::optional<RunRecord> readRun(const std::string& path);

// What a headless run and a window share of the command line: the run to record and the one to
// play back. False when the run to play back cannot be read (its line is printed).
bool takeRuns(const CommandLineOptions& a, GameAppOptions& o);

// What a headless run and a window share of the day's challenge and the board: --daily, and the
// board's address (--board, remembered in the preferences, or the one remembered before).
void takeBoard(const CommandLineOptions& a, GameAppOptions& o);

// "hashes=" and the state hash of each second, in hexadecimal.
void printHashes(const std::vector<uint32_t>& hashes);

// A replay's summary line (and its hashes with --hashes), as a headless run prints its own.
void printReplay(const VerifyReport& replay, bool hashes);

}  // namespace app
