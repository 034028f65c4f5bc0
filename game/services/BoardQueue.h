#pragma once
// Runs waiting to go to the board, kept in the player's data folder (in the browser, the
// IndexedDB-backed store the saves use) so that none is lost while the board cannot be reached,
// whatever happens to the game meanwhile. An entry leaves only when the board has answered for it.
//
// The file is replaced whole at each change (writeFileAtomic). A damaged file is kept aside as
// "<file>.damaged-<time>", with one error line, and the entries before the damage are kept.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class BoardQueue {
 public:
  static constexpr const char* kFileName = "boardqueue.bin";
  // Past this many waiting runs the oldest gives way: a device offline for months would otherwise
  // rewrite an ever longer file after every run.
  static constexpr size_t kMostEntries = 200;

  struct Entry {
    std::string id;    // the run's own fingerprint: one run waits once
    std::string name;  // the player's name when the run was played
    std::string run;   // the run file's bytes, as the board takes them
  };

  // Reads the file at path; a missing file is an empty queue.
  explicit BoardQueue(std::string path);

  // False when this run waits already. A file that cannot be written is one error line; the run
  // still waits in memory for this session.
  bool add(std::string name, std::string run);
  // Takes the entry off; false when no entry has that id.
  bool remove(std::string_view id);
  const std::vector<Entry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }
  const std::string& path() const { return path_; }

  static std::string fingerprint(std::string_view run);
  static std::string encode(const std::vector<Entry>& entries);
  // Reads entries up to the first damage; `damaged` tells whether there was any.
  static std::vector<Entry> decode(std::string_view bytes, bool& damaged);

 private:
  void load();
  bool save();

  std::string path_;
  std::vector<Entry> entries_;
};
