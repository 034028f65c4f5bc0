#pragma once
// A battle as a small file: what it started from (seed, clock, the plane, projectile and
// background chosen, the content it was played with), the fixed-step inputs that steered it, and
// the figures it ended with, and the battle's state hash every ten seconds of it. Only changes are
// kept, as variable-length numbers, behind a version and ahead of a checksum.
//
// Format 2 (written now) adds to format 1 (still read) whether the battle reached its game over,
// the state hashes every 600 frames, and the gamepad's input bit. Anything a game cannot have
// written (a time scale other than pause and play, a clock no battle starts from, a file larger
// than kMostBytes) is refused as damaged.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One change of what the battle reads, at a frame counted from the battle's first.
struct RunEvent {
  enum Kind : uint8_t {
    Stick = 0,      // the joystick's level as the plane reads it, -16..16
    Flags = 1,      // PlaneInput's bits: arrow keys, control held, fire, gamepad
    TimeScale = 2,  // the game's time scale (pause 0, play 1), as its float's bits
  };
  uint32_t frame = 0;
  Kind kind = Stick;
  int32_t value = 0;
  bool operator==(const RunEvent&) const = default;
};

struct RunRecord {
  static constexpr uint32_t kVersion = 2;
  // A state hash is kept every this many frames: ten seconds of the battle's 60 a second.
  static constexpr uint32_t kCheckpointFrames = 600;
  // The largest file read: about five times what an hour takes at its densest (stick and buttons
  // changing on every frame, 4 bytes a frame); a real hour of play takes a few tens of kilobytes.
  static constexpr size_t kMostBytes = 4u << 20;
  // Ten hours of frames: longer than anyone plays.
  static constexpr uint32_t kMostFrames = 10u * 3600u * 60u;

  uint64_t contentId = 0;  // the battle's content and rules this build plays (RunStore)
  uint64_t seed = 0;       // the random generator's seed at the battle's start
  uint8_t plane = 0, projectile = 0, background = 0;
  // The engine's clock when the battle began.
  double time = 0, fixedTime = 0, unscaledTime = 0, accumulator = 0;
  std::vector<RunEvent> events;  // in frame order
  uint32_t frames = 0;           // frames from the battle's start to the one that saw it end
  int32_t score = 0, stars = 0, level = 0;
  uint32_t finalHash = 0;  // the battle's state hash at its end
  // False when the game stopped before the battle's game over (--seconds ran out, the window
  // was closed): the run ends at its last frame with the plane still flying.
  bool ended = true;
  // The battle's state hash before frames 600, 1200, ... up to its last; none for a run read
  // from format 1.
  std::vector<uint32_t> checkpoints;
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
  Missing,       // no file at the path
  NotAFile,      // a folder, a device, a pipe or a file that cannot be opened
  TooLarge,      // larger than any run the game writes (kMostBytes)
};

struct RunReadResult {
  std::optional<RunRecord> run;
  RunRefusal refusal = RunRefusal::None;
  std::string why;  // one line, for the player or the command line
};

// Writes the run in format `version` (1 only for tests and tools: it keeps no checkpoints and
// cannot say a run was cut short).
std::string encodeRun(const RunRecord& run, uint32_t version = RunRecord::kVersion);
// Reads a run; `contentId` is this build's, and a run of any other is refused.
RunReadResult decodeRun(std::string_view bytes, uint64_t contentId);
// The CRC-32 that closes a run file, over everything before it.
uint32_t runChecksum(std::string_view bytes);
