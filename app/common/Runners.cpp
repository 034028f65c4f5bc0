/*
 * Turns command line choices into game options and prints a replay's results in one fixed form, so
 * the runners agree on both.
 */
#include "common/Runners.h"

#include <cstdio>
#include <utility>

#include "common/CommandLine.h"
#include "common/GameApp.h"
#include "common/RunVerifier.h"
#include "game/replay/RunStore.h"
#include "game/services/BoardClient.h"

namespace app {

std::optional<RunRecord> readRun(const std::string& path) {
  RunReadResult r = RunStore::read(path);
  if (!r.run) std::fprintf(stderr, "vantorel: cannot replay %s: %s\n", path.c_str(), r.why.c_str());
  // Moved because run is a member of r: returning it plainly would copy the whole record.
  return std::move(r.run);
}

bool takeRuns(const CommandLineOptions& a, GameAppOptions& o) {
  o.recordFile = a.recordFile;
  // Nothing to replay is a success; the record file is set either way.
  if (a.replayFile.empty()) return true;
  o.replay = readRun(a.replayFile);
  return o.replay.has_value();
}

void takeBoard(const CommandLineOptions& a, GameAppOptions& o) {
  o.daily = a.daily;
  if (a.daily && !a.sceneGiven && a.replayFile.empty()) o.startScene = 1;
  // Stored before it is read back, so a --board given now already counts for this start.
  if (a.board) BoardClient::rememberAddress(*a.board == "off" ? std::string() : *a.board);
  o.boardAddress = BoardClient::rememberedAddress();
}

// Eight digits each, zero-padded: 26 and 255 print as hashes=0000001a,000000ff.
void printHashes(const std::vector<uint32_t>& hashes) {
  std::printf("hashes=");
  for (size_t i = 0; i < hashes.size(); ++i) std::printf("%s%08x", i ? "," : "", unsigned(hashes[i]));
  std::printf("\n");
}

void printReplay(const VerifyReport& r, bool hashes) {
  std::printf("score=%d stars=%d level=%d launched=%d frames=%u game_over=%s saved=no", r.score,
              r.stars, r.level, r.launched, r.frames, r.gameOver ? "yes" : "no");
  std::printf(" mean_frame_ms=%.3f worst_frame_ms=%.3f\n", r.meanFrameMs, r.worstFrameMs);
  if (hashes) printHashes(r.secondHashes);
}

}  // namespace app
