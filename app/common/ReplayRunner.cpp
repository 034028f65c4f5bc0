/*
 * Reads a run, replays it through verifyRun in a scratch folder and prints its figures; a replay
 * that differs still counts as played.
 */
#include "common/ReplayRunner.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "common/CommandLine.h"
#include "common/RunVerifier.h"
#include "common/Runners.h"
#include "common/ScratchDataFolder.h"
#include "eng/log.h"

namespace app {

int runReplayHeadless(const CommandLineOptions& a) {
  std::optional<RunRecord> run = readRun(a.replayFile);
  if (!run) return 2;
  // Watching changes no progress, so it needs neither the player's folder nor its lock.
  ScratchDataFolder scratch;
  if (!scratch.made()) {
    std::fprintf(stderr, "vantorel: cannot make a folder to replay in: %s\n", scratch.error().c_str());
    return 3;
  }
  eng::setLogToStderr(a.verbose);
  const VerifyReport r = verifyRun(std::move(*run));
  printReplay(r, a.hashes);
  // Every verdict but a match gets this line, one for an over-long run included, yet the exit code
  // stays 0.
  if (r.verdict != VerifyReport::Verdict::Reproduces)
    std::fprintf(stderr, "vantorel: the run did not reproduce: %s\n", r.why.c_str());
  return 0;
}

}  // namespace app
