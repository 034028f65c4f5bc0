// The shared board: PostgreSQL, which several board servers use at once. Each request thread
// borrows a connection of its own from a small pool; one found broken (the database restarted)
// is dropped and the call tried once more on a fresh one. The unique hash and INSERT ... ON
// CONFLICT keep a run to one entry whichever servers it reaches, at whatever moment.
#include <pqxx/pqxx>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <type_traits>

#include "board/Store.h"

namespace board {
namespace {

// readEntry reads these by position, so the two change together.
constexpr const char* kEntryColumns = "id, board, name, score, stars, level, day";
// Taken while migrating, so servers started together apply each migration once.
constexpr long kMigrationLock = 0x76626f617264;  // "vboard"

Entry readEntry(const pqxx::row& r) {
  Entry e;
  e.id = r[0].as<int64_t>();
  e.board = r[1].as<std::string>();
  e.name = r[2].as<std::string>();
  e.score = r[3].as<int32_t>();
  e.stars = r[4].as<int32_t>();
  e.level = r[5].as<int32_t>();
  e.day = r[6].as<std::string>();
  return e;
}

class PostgresStore final : public Store {
 public:
  explicit PostgresStore(std::string url) : url_(std::move(url)) {
    // Fails here, at start, when the database cannot be reached.
    release(connect());
  }

  void migrate() override {
    with([&](pqxx::connection& c) {
      pqxx::work w(c);
      // Held until the transaction ends, so a second server waits here and then finds the versions
      // recorded. Taken before the CREATE, which can itself fail when two servers run it at the
      // same moment.
      w.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
      w.exec("CREATE TABLE IF NOT EXISTS board_migrations (version INTEGER PRIMARY KEY, "
             "name TEXT NOT NULL, applied_at TIMESTAMPTZ NOT NULL DEFAULT now())");
      for (const Migration& m : migrations("postgresql")) {
        if (!w.exec_params("SELECT 1 FROM board_migrations WHERE version = $1", m.version).empty())
          continue;
        w.exec(m.sql);
        w.exec_params("INSERT INTO board_migrations (version, name) VALUES ($1, $2)", m.version,
                      std::string(m.name));
      }
      // One commit for all: a migration that fails takes back the ones before it in this call too.
      w.commit();
      // The helper keeps f's result in a variable, which void could not fill.
      return 0;
    });
  }

  std::optional<Entry> byHash(const std::string& hash) override {
    return with([&](pqxx::connection& c) -> std::optional<Entry> {
      pqxx::read_transaction w(c);
      auto r = w.exec_params(std::string("SELECT ") + kEntryColumns + " FROM runs WHERE hash = $1", hash);
      if (r.empty()) return std::nullopt;
      return readEntry(r[0]);
    });
  }

  Stored insert(const NewRun& run) override {
    return with([&](pqxx::connection& c) -> Stored {
      {
        pqxx::work w(c);
        // A row comes back when this call inserted it, and none on a conflict. The seed goes as
        // text because a uint64 can exceed PostgreSQL's signed 64-bit integers.
        auto r = w.exec_params(
            "INSERT INTO runs (hash, board, name, score, stars, level, frames, seed, day, bytes) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) ON CONFLICT (hash) DO NOTHING RETURNING id",
            run.hash, run.board, run.name, run.score, run.stars, run.level, int64_t(run.frames),
            std::to_string(run.seed), run.day, pqxx::binarystring(run.bytes));
        w.commit();
        if (!r.empty())
          return Stored{Entry{r[0][0].as<int64_t>(), run.board, run.name, run.score, run.stars,
                              run.level, run.day},
                        false};
      }
      // A connection carries one transaction at a time, so the insert's own has been closed by the
      // block above. This one starts afresh and sees the row the other sender committed.
      pqxx::read_transaction w(c);
      auto r = w.exec_params(std::string("SELECT ") + kEntryColumns + " FROM runs WHERE hash = $1",
                             run.hash);
      if (r.empty()) throw std::runtime_error("a run stored a moment ago is gone");
      return Stored{readEntry(r[0]), true};
    });
  }

  int64_t place(const Entry& e) override {
    return with([&](pqxx::connection& c) {
      pqxx::read_transaction w(c);
      // Counts the entries ahead. With scores 900, 700, 700 under ids 1, 2, 3, entry 3 has two
      // ahead and is third; the order must stay that of top.
      auto r = w.exec_params(
          "SELECT COUNT(*) FROM runs WHERE board = $1 AND (score > $2 OR (score = $2 AND id < $3))",
          e.board, e.score, e.id);
      return r[0][0].as<int64_t>() + 1;
    });
  }

  std::vector<Entry> top(const std::string& board, int count) override {
    return with([&](pqxx::connection& c) {
      pqxx::read_transaction w(c);
      auto r = w.exec_params(std::string("SELECT ") + kEntryColumns +
                                 " FROM runs WHERE board = $1 ORDER BY score DESC, id ASC LIMIT $2",
                             board, count);
      std::vector<Entry> out;
      for (const auto& row : r) out.push_back(readEntry(row));
      return out;
    });
  }

  std::optional<std::string> runBytes(int64_t id) override {
    return with([&](pqxx::connection& c) -> std::optional<std::string> {
      pqxx::read_transaction w(c);
      auto r = w.exec_params("SELECT bytes FROM runs WHERE id = $1", id);
      if (r.empty()) return std::nullopt;
      // Turns the bytea into raw bytes with their length, so zero bytes survive.
      return pqxx::binarystring(r[0][0]).str();
    });
  }

  std::string describe() const override {
    // The address without its password.
    std::string shown = url_;
    const auto scheme = shown.find("://");
    const auto at = shown.find('@');
    if (scheme != std::string::npos && at != std::string::npos && at > scheme) {
      // The search starts past "://", whose own colon would match. A colon after the '@' belongs
      // to a port, and the text is left alone.
      const auto colon = shown.find(':', scheme + 3);
      if (colon != std::string::npos && colon < at) shown.replace(colon + 1, at - colon - 1, "***");
    }
    return "PostgreSQL " + shown;
  }

 private:
  std::unique_ptr<pqxx::connection> connect() { return std::make_unique<pqxx::connection>(url_); }

  std::unique_ptr<pqxx::connection> borrow() {
    {
      std::lock_guard lock(mutex_);
      if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return c;
      }
    }
    // Connecting is slow, so it is done with the lock already released.
    return connect();
  }
  void release(std::unique_ptr<pqxx::connection> c) {
    std::lock_guard lock(mutex_);
    // Beyond 64 idle ones, the connection is closed as c goes out of scope. Connections in use are
    // not limited here.
    if (idle_.size() < kMostIdle) idle_.push_back(std::move(c));
  }

  // Runs f on a borrowed connection. f may run twice, so it must hold its whole transaction and
  // change nothing outside that a second run would spoil.
  template <class F>
  std::invoke_result_t<F&, pqxx::connection&> with(F&& f) {
    for (int attempt = 0;; ++attempt) {
      auto c = borrow();
      try {
        auto out = f(*c);
        release(std::move(c));
        return out;
      } catch (const pqxx::broken_connection&) {
        // The first time, c is destroyed with its broken connection and the loop borrows again.
        if (attempt > 0) throw;
      } catch (const pqxx::in_doubt_error&) {
        // The link broke during a commit, so whether it took effect is unknown; the call is not
        // repeated, and the connection is dropped.
        throw;
      } catch (...) {
        // An SQL error leaves the connection usable. c is null when release itself threw after the
        // move.
        if (c && c->is_open()) release(std::move(c));
        throw;
      }
    }
  }

  static constexpr size_t kMostIdle = 64;
  std::string url_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<pqxx::connection>> idle_;
};

}  // namespace

std::unique_ptr<Store> openPostgres(const std::string& url) {
  try {
    return std::make_unique<PostgresStore>(url);
  } catch (const pqxx::failure& e) {
    throw std::runtime_error(std::string("cannot reach the PostgreSQL database: ") + e.what());
  }
}

}  // namespace board
