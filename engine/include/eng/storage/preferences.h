#pragma once
// Small lasting settings by key: integers and texts. Keys and texts may hold any bytes.
//
// Changes stay in memory until save(), which rewrites the whole file with writeFileAtomic. A file
// damaged or edited by hand loses only the entries that cannot be read: those read as absent
// (the caller's default) and one log line names the file.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace eng::storage {

class Preferences {
 public:
  // Loads the file at filePath; a missing file is an empty store.
  explicit Preferences(std::string filePath);

  // The player's store, "prefs.txt" in the data folder, loaded on first use.
  static Preferences& shared();

  // A key holding a text reads as absent through getInt, and the other way round.
  int32_t getInt(std::string_view key, int32_t fallback = 0) const;
  std::string getString(std::string_view key, std::string_view fallback = {}) const;
  void setInt(std::string_view key, int32_t value);
  void setString(std::string_view key, std::string_view value);
  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);

  // Writes every entry; false (with an error log line) when the file could not be replaced.
  bool save();
  bool hasUnsavedChanges() const { return dirty_; }
  const std::string& filePath() const { return path_; }

 private:
  using Entry = std::variant<int32_t, std::string>;

  void load();

  std::string path_;
  std::map<std::string, Entry, std::less<>> entries_;
  bool dirty_ = false;
};

}  // namespace eng::storage
