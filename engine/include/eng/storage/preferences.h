#pragma once
// Small lasting settings by key: integers and texts. Keys and texts may hold any bytes.
//
// Changes stay in memory until save(). Several stores may share one file (two games on one data
// folder, or a copy read long ago): save() reads the file again and changes only the keys this
// store changed since its last save, so a store never undoes another's keys with its old copy.
// The file is replaced whole with writeFileAtomic, so a crash leaves the old file or the new one.
//
// A damaged file (lines that cannot be read, a last line cut short, or emptied) is kept beside
// the new one with setAside (files.h) before anything rewrites it; one error line names both
// files, the readable entries are kept and the file is written again without the damage. When
// no copy can be made the file is not written over: save() fails until a copy can be made.
// takeDamageNotice() then says so once, for the player.
#include <cstdint>
#include <map>
#include <set>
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

  // A key holding a text reads as absent through getInt, and the other way round. Reads come
  // from memory: what the file held at the last load, reload or save, with this store's changes.
  int32_t getInt(std::string_view key, int32_t fallback = 0) const;
  std::string getString(std::string_view key, std::string_view fallback = {}) const;
  void setInt(std::string_view key, int32_t value);
  void setString(std::string_view key, std::string_view value);
  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);

  // Reads the file again, so that keys written by another store show; this store's unsaved
  // changes stay on top. A file that cannot be read leaves memory as it was.
  void reload();
  // Reads the file again, applies this store's unsaved changes to what it holds and writes the
  // result; false (with an error log line) when the file could not be replaced, and the changes
  // stay unsaved.
  bool save();
  bool hasUnsavedChanges() const { return !changes_.empty(); }
  const std::string& filePath() const { return path_; }

  // Where the last damaged file this store found was kept; empty when none was, or the copy
  // could not be made.
  const std::string& damagedCopy() const { return damagedCopy_; }
  // True when a read of the file in this run found a line for this key whose value could not be
  // read (damaged, or cut short), and this store has not set or deleted the key since: the key
  // reads as absent then, though it was set.
  bool lostValue(std::string_view key) const { return lost_.find(key) != lost_.end(); }
  // True once after the store first found its file damaged, then false for the rest of the run.
  bool takeDamageNotice();

 private:
  // std::monostate marks a key deleted, in changes_ only.
  using Entry = std::variant<int32_t, std::string, std::monostate>;
  using Entries = std::map<std::string, Entry, std::less<>>;
  // Read: whole. DamageKept: damaged, and its bytes are kept aside (now or earlier in this run).
  // DamageNotKept: damaged, and no copy could be made, so it must not be written over.
  enum class Stored { Missing, Read, DamageKept, DamageNotKept, Unreadable };

  // Reads and parses the file; a damaged one is kept aside (once per damaged content) first. A
  // file that cannot be read is logged, or its failure handed back through `unreadableMessage`
  // when that is given.
  Stored readStored(Entries& out, std::string* unreadableMessage = nullptr);
  void applyChanges(Entries& entries) const;
  bool write(const Entries& entries);

  std::string path_;
  Entries entries_;
  // Keys changed since the last save: a value, or std::monostate for a key deleted.
  Entries changes_;
  std::string damagedCopy_;
  std::string lastKeptDamage_;  // the bytes last kept aside, so one damage is kept once
  bool keptAnyDamage_ = false;
  std::string reportedUnreadable_;
  std::set<std::string, std::less<>> lost_;  // keys of damaged lines read in this run  // why the file could not be read, as already logged
  bool damageNoticeDue_ = false;
  bool damageNoticeGiven_ = false;
};

}  // namespace eng::storage
