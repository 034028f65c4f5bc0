// One run replayed in this process (a verify worker's), bounded in frames and wall time.
#include "board/VerifyPool.h"
#include "common/RunVerifier.h"

namespace board {

Verdict verifyHere(std::string_view bytes, double maxSeconds) {
  VerifyLimits limits;
  limits.maxSeconds = maxSeconds;  // frames: the file's own limit
  const VerifyReport report = verifyRunBytes(bytes, limits);
  Verdict v;
  switch (report.verdict) {
    case VerifyReport::Verdict::Reproduces: v.kind = Verdict::Reproduces; break;
    case VerifyReport::Verdict::Differs: v.kind = Verdict::Differs; break;
    case VerifyReport::Verdict::Refused: v.kind = Verdict::Refused; break;
    case VerifyReport::Verdict::OverBudget: v.kind = Verdict::OverBudget; break;
  }
  v.score = report.score;
  v.stars = report.stars;
  v.level = report.level;
  v.frames = report.frames;
  v.seed = report.run.seed;
  v.why = report.why;
  return v;
}

}  // namespace board
