/*
 * Compares each frame's values with the last ones noted and appends an event on a difference. The
 * starting values match RunPlayback's, so an untouched start needs no event. Frames must be noted
 * in rising order, because encodeRun stores their differences.
 */
#include "game/replay/RunRecorder.h"

#include <cstring>
#include <utility>

RunRecorder::RunRecorder(RunRecord start) : run_(std::move(start)) {
  run_.events.clear();
  run_.events.reserve(1024);
}

void RunRecorder::noteTimeScale(uint32_t frame, float scale) {
  if (scale == lastScale_) return;
  lastScale_ = scale;
  int32_t bits;
  std::memcpy(&bits, &scale, 4);
  run_.events.push_back({frame, RunEvent::TimeScale, bits});
}

void RunRecorder::noteInput(uint32_t frame, const PlaneInput& input) {
  if (input.bits() != last_.bits()) run_.events.push_back({frame, RunEvent::Flags, input.bits()});
  if (input.stick != last_.stick) run_.events.push_back({frame, RunEvent::Stick, input.stick});
  last_ = input;
}

RunRecord RunRecorder::finish(uint32_t frames, int32_t score, int32_t stars, int32_t level,
                              uint32_t finalHash) const {
  // Works on a copy, leaving the recorder's own run unfinished.
  RunRecord out = run_;
  out.frames = frames;
  out.score = score;
  out.stars = stars;
  out.level = level;
  out.finalHash = finalHash;
  return out;
}
