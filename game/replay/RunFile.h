#pragma once
// A battle as a small file: what it started from (seed, clock, the plane, projectile and
// background chosen, the content it was played with), the fixed-step inputs that steered it, and
// the figures it ended with. Only changes are kept, as variable-length numbers, behind a version
// and ahead of a checksum.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One change of what the battle reads, at a frame counted from the battle's first.
struct RunEvent {
  enum Kind : uint8_t {
    Stick = 0,      // the joystick's level as the plane reads it, -16..16
    Flags = 1,      // PlaneInput's bits: arrow keys, control held, fire
    TimeScale = 2,  // the game's time scale (pause 0, play 1), as its float's bits
  };
  uint32_t frame = 0;
  Kind kind = Stick;
  int32_t value = 0;
  bool operator==(const RunEvent&) const = default;
};

struct RunRecord {
  static constexpr uint32_t kVersion = 1;
  uint64_t contentId = 0;  // the battle's content and rules this build plays (RunStore)
  uint64_t seed = 0;       // the random generator's seed at the battle's start
  uint8_t plane = 0, projectile = 0, background = 0;
  // The engine's clock when the battle began.
  double time = 0, fixedTime = 0, unscaledTime = 0, accumulator = 0;
  std::vector<RunEvent> events;  // in frame order
  uint32_t frames = 0;           // frames from the battle's start to the one that saw it end
  int32_t score = 0, stars = 0, level = 0;
  uint32_t finalHash = 0;  // the battle's state hash at its end
  bool operator==(const RunRecord&) const = default;
};

// Why a file was refused; each has one line of text (runRefusalText).
enum class RunRefusal {
  None,
  NotARun,       // too short or not our kind of file
  OtherVersion,  // made by a game that writes another format
  Damaged,       // the checksum does not match, or the inside does not hold together
  Cut,           // ends before its own contents do
  OtherContent,  // recorded by a build whose battle differs from this one
};

struct RunReadResult {
  std::optional<RunRecord> run;
  RunRefusal refusal = RunRefusal::None;
  std::string why;  // one line, for the player or the command line
};

std::string encodeRun(const RunRecord& run);
// Reads a run; `contentId` is this build's, and a run of any other is refused.
RunReadResult decodeRun(std::string_view bytes, uint64_t contentId);
