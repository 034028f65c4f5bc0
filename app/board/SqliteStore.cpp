// The embedded board: one SQLite file in write-ahead-log mode, so readers never wait on the
// writer. One connection behind a lock serves every request thread; a board on one machine
// spends its time replaying runs, not in the database.
#include <sqlite3.h>

#include <mutex>
#include <stdexcept>

#include "board/Store.h"

namespace board {
namespace {

// Owns one prepared statement and finalizes it when it goes out of scope. Parameters count from 1,
// columns from 0; columns may be read after step has returned true.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(s_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int i, int64_t v) {
    check(sqlite3_bind_int64(s_, i, v));
    return *this;
  }
  Statement& bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the text now, so temporaries such as
    // std::to_string(r.seed) may be passed.
    check(sqlite3_bind_text(s_, i, v.data(), int(v.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Statement& bindBlob(int i, const std::string& v) {
    check(sqlite3_bind_blob(s_, i, v.data(), int(v.size()), SQLITE_TRANSIENT));
    return *this;
  }
  // True while there is a row.
  bool step() {
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db_));
  }
  int64_t integer(int col) const { return sqlite3_column_int64(s_, col); }
  std::string text(int col) const {
    const void* p = sqlite3_column_blob(s_, col);
    // SQLite gives a null pointer for NULL and for an empty blob; both become an empty string. The
    // length comes from SQLite, so zero bytes are kept.
    return p ? std::string(static_cast<const char*>(p), size_t(sqlite3_column_bytes(s_, col)))
             : std::string();
  }

 private:
  void check(int rc) const {
    if (rc != SQLITE_OK) throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
};

// The order readEntry relies on.
constexpr const char* kEntryColumns = "id, board, name, score, stars, level, day";

Entry readEntry(const Statement& s) {
  Entry e;
  e.id = s.integer(0);
  e.board = s.text(1);
  e.name = s.text(2);
  e.score = int32_t(s.integer(3));
  e.stars = int32_t(s.integer(4));
  e.level = int32_t(s.integer(5));
  e.day = s.text(6);
  return e;
}

class SqliteStore final : public Store {
 public:
  explicit SqliteStore(std::string path) : path_(std::move(path)) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      // A failed open can still leave a handle. Its message is copied before the close frees it; a
      // null handle means there was no memory for one.
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw std::runtime_error("cannot open the SQLite database " + path_ + ": " + why);
    }
    // Another process holding the file's lock is waited for up to 5 seconds before a call fails.
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA journal_mode=WAL");
    // In WAL mode this syncs less often: a power cut can lose the last commits but leaves the file
    // consistent.
    exec("PRAGMA synchronous=NORMAL");
    exec("PRAGMA foreign_keys=ON");
  }
  ~SqliteStore() override { sqlite3_close(db_); }

  void migrate() override {
    std::lock_guard lock(mutex_);
    exec("CREATE TABLE IF NOT EXISTS board_migrations (version INTEGER PRIMARY KEY, name TEXT NOT NULL, "
         "applied_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ','now')))");
    for (const Migration& m : migrations("sqlite")) {
      // Takes the write lock before the version is looked up, so two processes cannot both find it
      // absent. Each migration has its own transaction, so those done before a failure stay.
      exec("BEGIN IMMEDIATE");
      try {
        Statement q(db_, "SELECT 1 FROM board_migrations WHERE version = ?");
        q.bind(1, m.version);
        if (!q.step()) {
          exec(m.sql);
          Statement mark(db_, "INSERT INTO board_migrations (version, name) VALUES (?, ?)");
          mark.bind(1, m.version).bind(2, std::string(m.name));
          mark.step();
        }
        exec("COMMIT");
      } catch (...) {
        // q and mark are finalized by now, as leaving the try block destroyed them.
        exec("ROLLBACK");
        throw;
      }
    }
  }

  std::optional<Entry> byHash(const std::string& hash) override {
    std::lock_guard lock(mutex_);
    // insert already holds mutex_, which is not recursive, so the query lives in byHashLocked for
    // both.
    return byHashLocked(hash);
  }

  Stored insert(const NewRun& r) override {
    std::lock_guard lock(mutex_);
    // submitted_at is filled by SQLite, hence 11 columns but 10 parameters. DO NOTHING returns no
    // row, so step is false for bytes already stored.
    Statement s(db_,
                "INSERT INTO runs (hash, board, name, score, stars, level, frames, seed, day, "
                "submitted_at, bytes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "strftime('%Y-%m-%dT%H:%M:%SZ','now'), ?) ON CONFLICT (hash) DO NOTHING RETURNING id");
    s.bind(1, r.hash).bind(2, r.board).bind(3, r.name).bind(4, r.score).bind(5, r.stars);
    s.bind(6, r.level).bind(7, int64_t(r.frames)).bind(8, std::to_string(r.seed)).bind(9, r.day);
    s.bindBlob(10, r.bytes);
    const bool inserted = s.step();
    if (inserted) {
      Stored out;
      out.entry = Entry{s.integer(0), r.board, r.name, r.score, r.stars, r.level, r.day};
      // Without a BEGIN the statement commits when it finishes, so it is stepped to its end before
      // the entry is answered.
      while (s.step()) {
      }
      return out;
    }
    auto existing = byHashLocked(r.hash);
    if (!existing) throw std::runtime_error("a run stored a moment ago is gone");
    return {*existing, true};
  }

  int64_t place(const Entry& e) override {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT COUNT(*) FROM runs WHERE board = ? AND (score > ? OR (score = ? AND id < ?))");
    // The score is bound twice, once for each '?'. COUNT gives a row even on an empty board, so
    // the first place is 0 + 1.
    s.bind(1, e.board).bind(2, e.score).bind(3, e.score).bind(4, e.id);
    s.step();
    return s.integer(0) + 1;
  }

  std::vector<Entry> top(const std::string& board, int count) override {
    std::lock_guard lock(mutex_);
    Statement s(db_, (std::string("SELECT ") + kEntryColumns +
                      " FROM runs WHERE board = ? ORDER BY score DESC, id ASC LIMIT ?")
                         .c_str());
    s.bind(1, board).bind(2, count);
    std::vector<Entry> out;
    while (s.step()) out.push_back(readEntry(s));
    return out;
  }

  std::optional<std::string> runBytes(int64_t id) override {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT bytes FROM runs WHERE id = ?");
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    return s.text(0);
  }

  std::string describe() const override { return "SQLite " + path_; }

 private:
  std::optional<Entry> byHashLocked(const std::string& hash) {
    Statement s(db_, (std::string("SELECT ") + kEntryColumns + " FROM runs WHERE hash = ?").c_str());
    s.bind(1, hash);
    if (!s.step()) return std::nullopt;
    return readEntry(s);
  }
  void exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string why = err ? err : "failed";
      // SQLite allocated the message, so it is copied and then freed through SQLite.
      sqlite3_free(err);
      throw std::runtime_error("SQLite: " + why);
    }
  }

  std::string path_;
  sqlite3* db_ = nullptr;
  // Taken by the public calls that use db_, so a statement and its error message are not mixed
  // with another thread's.
  std::mutex mutex_;
};

}  // namespace

std::unique_ptr<Store> openSqlite(const std::string& path) {
  return std::make_unique<SqliteStore>(path);
}

}  // namespace board
