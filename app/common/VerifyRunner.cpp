/*
 * Reads a run, replays it in a scratch folder and turns the verdict into the exit code.
 */
#include "common/VerifyRunner.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "common/CommandLine.h"
#include "common/RunVerifier.h"
#include "common/Runners.h"
#include "common/ScratchDataFolder.h"
#include "eng/log.h"

namespace app {

int runVerify(const CommandLineOptions& a) {
  std::optional<RunRecord> run = readRun(a.verifyFile);
  if (!run) return 2;
  // Lives until the function returns, so the folder is removed only after verifyRun's game is
  // gone.
  ScratchDataFolder scratch;
  if (!scratch.made()) {
    std::fprintf(stderr, "vantorel: cannot make a folder to verify in: %s\n", scratch.error().c_str());
    return 3;
  }
  eng::setLogToStderr(a.verbose);
  const VerifyReport r = verifyRun(std::move(*run));
  // Printed whatever the verdict; a run turned away for its length shows zeros, as no frame was
  // played.
  printReplay(r, a.hashes);
  switch (r.verdict) {
    case VerifyReport::Verdict::Reproduces:
      return 0;
    case VerifyReport::Verdict::Differs:
      std::fprintf(stderr, "vantorel: the run did not reproduce: %s\n", r.why.c_str());
      return 1;
    default:
      // Longer than a verify replays: refused, as the reader refuses what it cannot take.
      std::fprintf(stderr, "vantorel: cannot replay %s: %s\n", a.verifyFile.c_str(), r.why.c_str());
      return 2;
  }
}

}  // namespace app
