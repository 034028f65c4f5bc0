#pragma once
// Writes a battle down as it is played: what the plane read and the time scale, frame by frame,
// kept only where they change.
#include <cstdint>

#include "game/replay/PlaneControls.h"
#include "game/replay/RunFile.h"

class RunRecorder {
 public:
  // `start` holds what the battle began from (seed, clock, choices, content); no events.
  explicit RunRecorder(RunRecord start);

  void noteTimeScale(uint32_t frame, float scale);
  void noteInput(uint32_t frame, const PlaneInput& input);
  // The run as it ended: `frames` counts the frames played up to the one that saw its end.
  RunRecord finish(uint32_t frames, int32_t score, int32_t stars, int32_t level,
                   uint32_t finalHash) const;
  size_t eventCount() const { return run_.events.size(); }

 private:
  RunRecord run_;
  PlaneInput last_{};  // what a replay starts from: nothing held, stick centred
  float lastScale_ = 1;
};
