#pragma once
// Where the board keeps its runs: SQLite in one file by default, or PostgreSQL, which several
// board servers can share. Every call is its own transaction and may come from any request
// thread at once; values reach the database as bound parameters only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace board {

struct NewRun {
  std::string hash;  // SHA-256 of the bytes, hex
  std::string board, name;
  int32_t score = 0, stars = 0, level = 0;
  uint32_t frames = 0;
  uint64_t seed = 0;
  std::string day;    // UTC date of acceptance
  std::string bytes;  // the run file as sent
};

struct Entry {
  int64_t id = 0;
  std::string board, name;
  int32_t score = 0, stars = 0, level = 0;
  std::string day;
};

// What storing a run gave: the entry that holds it, and whether it was there before (sent
// earlier, or by another server a moment ago).
struct Stored {
  Entry entry;
  bool duplicate = false;
};

class Store {
 public:
  virtual ~Store() = default;
  // Brings the schema up to the newest migration; safe when several servers start at once.
  virtual void migrate() = 0;
  virtual std::optional<Entry> byHash(const std::string& hash) = 0;
  // Stores the run unless a run of the same bytes is stored; answers the one stored either way.
  virtual Stored insert(const NewRun& run) = 0;
  // 1 for the best on its board. Ties go to the earlier entry.
  virtual int64_t place(const Entry& entry) = 0;
  virtual std::vector<Entry> top(const std::string& board, int count) = 0;
  virtual std::optional<std::string> runBytes(int64_t id) = 0;
  virtual std::string describe() const = 0;
};

// A database address: "postgresql://..." (or "postgres://...") for PostgreSQL, anything else a
// SQLite file's path ("sqlite:" in front is allowed). Throws std::runtime_error when it cannot
// be opened.
std::unique_ptr<Store> openStore(const std::string& address);
std::unique_ptr<Store> openSqlite(const std::string& path);
std::unique_ptr<Store> openPostgres(const std::string& url);

// The migrations kept in the tree, in order, for one kind of database ("sqlite", "postgresql").
struct Migration {
  int version;
  const char* name;
  const char* sql;
};
std::vector<Migration> migrations(const std::string& kind);

}  // namespace board
