#pragma once
// A data folder of the process's own, made empty in the temporary folder and removed with
// everything in it when this ends: a layout check or a replay plays there, so the player's
// saves, preferences and lock are never touched. It points VANTOREL_DATA_DIR at itself for the
// rest of the process (the environment is the process's: make one before any thread starts).
#include <string>

namespace app {

class ScratchDataFolder {
 public:
  ScratchDataFolder();
  ~ScratchDataFolder();
  ScratchDataFolder(const ScratchDataFolder&) = delete;
  ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;

  // False when no folder could be made; error() then says why.
  bool made() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  std::string path_, error_;
};

}  // namespace app
