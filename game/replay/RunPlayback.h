#pragma once
// Plays a recorded battle's inputs back, frame by frame, in the order they were recorded.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "game/replay/PlaneControls.h"
#include "game/replay/RunFile.h"

class RunPlayback {
 public:
  // Shared with whoever keeps the run for later (watching it again, a link to it): a long run's
  // inputs are held once.
  explicit RunPlayback(std::shared_ptr<const RunRecord> run);

  // Applies every change recorded up to and including `frame` (frames go forward only).
  void advanceTo(uint32_t frame);
  const PlaneInput& input() const { return input_; }
  float timeScale() const { return scale_; }
  bool ended(uint32_t frame) const { return frame >= run_->frames; }
  const RunRecord& run() const { return *run_; }

 private:
  std::shared_ptr<const RunRecord> run_;
  size_t next_ = 0;
  PlaneInput input_{};
  float scale_ = 1;
};
