#pragma once
// The save file, "thescores.fun" in the data folder: one [MS-NRBF] stream whose root is a
// PlayerData record. Written whole and read whole; every change of progress is a load, a change
// in memory and a SavePlayer by the caller.
//
// How failures reach the caller:
// - LoadPlayer returns std::nullopt when there is no file (after the error log line
//   "Save file not found in " + path). A file whose bytes are not a save (cut, damaged, or a
//   root that is no PlayerData) is kept aside byte for byte (eng::storage::setAside, as
//   "thescores.fun.damaged-<time>") and removed, with one error line naming both, and then reads
//   as no file: the next save starts a new one. It throws SaveReadError when the file cannot be
//   read at all (no permission, not a regular file), or is damaged and no copy can be made; the
//   file is then left as it is.
// - SavePlayer throws SaveWriteError when the new file could not be created or completed. The
//   previous save is then still whole: the new file is written beside it and only replaces it
//   once complete. Neither flag changes.
// - In the browser the data folder is in memory and the page stores it in IndexedDB after each
//   write: "File saved successfully" and the flags wait for that store, and a store that fails
//   is an error log line instead (the page tells the player).
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/progress/PlayerData.h"

struct SaveReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SaveWriteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SaveSystem {
 public:
  // Raised after every successful write, for the two kinds of star label in the menus; each
  // kind lowers its own flag once it has reloaded the total.
  static thread_local bool StarQuantityUpdated;
  static thread_local bool StarQuantityUpdated2;

  // Rewrites the file. Throws SaveWriteError.
  static void SavePlayer(int32_t stars, const std::optional<std::vector<int32_t>>& scores,
                         int32_t level);
  // What became of the last SavePlayer, told once it is known, and again when a later store
  // changes it: kept (true), or not (false, with the reason: a store that failed, or a browser
  // that keeps nothing past the visit). At once where a write is kept when it returns.
  static void whenSaveSettles(std::function<void(bool kept, const std::string& why)> told);
  // Throws SaveReadError; see above.
  static std::optional<PlayerData> LoadPlayer();

  // True once after LoadPlayer kept a damaged save aside, for the player's notice.
  static bool takeDamageNotice();

  // LoadPlayer on another file, for the save inspector; it keeps nothing aside.
  static std::optional<PlayerData> LoadPlayerFrom(const std::string& file);
  // The bytes SavePlayer writes, and their reading back (which throws SaveReadError).
  static std::string Serialize(int32_t stars, const std::optional<std::vector<int32_t>>& scores,
                               int32_t level);
  static PlayerData Deserialize(std::string_view bytes);

 private:
  static const std::string& path();
};
