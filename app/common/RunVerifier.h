#pragma once
// Replays a run file headless, as fast as it goes, in a game of its own, and says whether it
// reproduces: the figures it recorded, ending as it recorded (at its game over, or cut short),
// and the recorded state hash every ten seconds and at its end. --verify and the board server
// call it. The replay never saves (no save file, no kept runs), but the game it plays in sets up
// its services as any game does, in the data folder VANTOREL_DATA_DIR names (its preferences,
// the privacy page, the reminder's icons): a caller that must leave a player's folder alone
// points it at one of its own first.
//
// Each call builds its own game. The game's class-wide state is per thread, so calls on different
// threads replay side by side; on one thread they follow each other.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/replay/RunFile.h"

struct VerifyLimits {
  uint32_t maxFrames = 0;  // 0: the file's own limit (RunRecord::kMostFrames)
  double maxSeconds = 0;   // wall-clock seconds of replaying; 0: no limit
};

struct VerifyReport {
  enum class Verdict {
    Reproduces,  // replayed to the recorded figures, end and state
    Differs,     // replayed, and something differs (`why`, firstDifferentSecond)
    Refused,     // the bytes are not a run this build replays (`refusal`, `why`)
    OverBudget,  // longer than maxFrames, or the replay ran past maxSeconds
  };
  Verdict verdict = Verdict::Refused;
  RunRefusal refusal = RunRefusal::None;
  RunRecord run;  // as read; empty when refused
  // The replay's own figures, as its score panel took them (or at its last frame).
  int32_t score = 0, stars = 0, level = 0;
  uint32_t frames = 0;  // battle frames replayed
  int firstDifferentSecond = -1;
  std::string why;  // one line: the refusal, what differed, or the budget spent; empty otherwise

  // For the command line's summary line.
  int32_t launched = 0;                // enemies the replay launched
  bool gameOver = false;               // the replay's battle reached its game over
  std::vector<uint32_t> secondHashes;  // the replay's state hash at every second
  double meanFrameMs = 0, worstFrameMs = 0;
};

// Reads the bytes as a run of this build and replays it.
VerifyReport verifyRunBytes(std::string_view bytes, const VerifyLimits& limits = {});
// Replays a run already read.
VerifyReport verifyRun(RunRecord run, const VerifyLimits& limits = {});

namespace app {
class GameApp;
}

// One headless game that replays run after run, as watching them one after another in the game
// does (each from its own seed, clock and choices), without building a game for each: for a
// fuzzer. verifyRun builds a fresh one each time.
class RunReplayer {
 public:
  RunReplayer();
  ~RunReplayer();
  RunReplayer(const RunReplayer&) = delete;
  RunReplayer& operator=(const RunReplayer&) = delete;
  VerifyReport replay(RunRecord run, const VerifyLimits& limits = {});

 private:
  std::unique_ptr<app::GameApp> game_;
};
