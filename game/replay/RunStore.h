#pragma once
// The runs kept in the data folder: the last one played to its end and the best one. In the
// browser the data folder lives in IndexedDB, through the same store as the saves.
#include <cstdint>
#include <string>

#include "game/replay/RunFile.h"

class RunStore {
 public:
  static constexpr const char* kLastRun = "lastrun.vrun";
  static constexpr const char* kBestRun = "bestrun.vrun";

  // What this build's battles are made of; a run of any other cannot be replayed here.
  static uint64_t contentId();
  static std::string pathOf(const char* name);

  // Keeps the run as the last one, and as the best one when the best kept reads and scores less,
  // or there is none. A best file that cannot be read is first kept aside, byte for byte, as
  // "bestrun.vrun.damaged-<time>", and stays in place when that copy cannot be made. False, with
  // one error line, when a file could not be written.
  static bool keep(const RunRecord& run);
  static bool beats(const RunRecord& candidate, const RunRecord& best);

  // A run file's bytes, read without ever blocking and never more than RunRecord::kMostBytes:
  // anything but a regular file is refused (a pipe, a device, a folder), and so is a larger one.
  struct FileBytes {
    std::string bytes;
    RunRefusal refusal = RunRefusal::None;  // Missing, NotAFile or TooLarge when unread
    std::string why;
    unsigned mode = 0;  // the file's permission bits
    bool ok() const { return refusal == RunRefusal::None; }
  };
  static FileBytes readBytes(const std::string& path);
  static RunReadResult read(const std::string& path);
  static bool write(const std::string& path, const RunRecord& run);
};
