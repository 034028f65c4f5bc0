/*
 * Walks the run's ordered events with a cursor that never moves back, so the stick, flags and time
 * scale hold their latest recorded values between changes.
 */
#include "game/replay/RunPlayback.h"

#include <cstring>
#include <utility>

RunPlayback::RunPlayback(std::shared_ptr<const RunRecord> run) : run_(std::move(run)) {}

void RunPlayback::advanceTo(uint32_t frame) {
  while (next_ < run_->events.size() && run_->events[next_].frame <= frame) {
    const RunEvent& e = run_->events[next_++];
    switch (e.kind) {
      case RunEvent::Stick:
        input_.stick = e.value;
        break;
      case RunEvent::Flags:
        input_.setBits(uint8_t(e.value));
        break;
      case RunEvent::TimeScale:
        // The value carries the float's bits, so they are copied, not converted.
        std::memcpy(&scale_, &e.value, 4);
        break;
    }
  }
}
