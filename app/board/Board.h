#pragma once
// The board's HTTP interface: submitting runs, the boards, a stored run's file and today's
// daily seed. It trusts nothing a client says but the inputs in a run file: every figure it
// ranks comes from replaying the run itself.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "board/Store.h"
#include "board/VerifyPool.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace board {

struct BoardOptions {
  size_t maxBodyBytes = 1u << 20;
  // Submissions an address may make per minute (and at once); 0 lets any number through.
  int submissionsPerMinute = 30;
  // The site allowed to call the board from a browser on another origin; empty: none.
  std::string allowedOrigin;
  int mostEntries = 100;
  // Behind a proxy on this machine (scripts/web-serve), the player's address is the last one the
  // proxy put in X-Forwarded-For.
  bool trustForwardedFor = false;
  // The clock, for tests of the day's turn.
  std::function<std::time_t()> now = [] { return std::time(nullptr); };
};

// The board a run of this seed goes to at the moment `now`: the daily board of the day whose seed
// it is, taken that day and the next (UTC); the all-time board for any other seed. A seed of a
// day not begun or long closed goes to none: `board` is empty and `refusal` says why.
struct Placement {
  std::string board;
  std::string refusal;
};
Placement placeRun(uint64_t seed, std::time_t now);

// A player's name: 1 to 16 of letters, digits, space, '-', '_' and '.', not starting or ending
// with a space.
bool validName(std::string_view name);
std::string sha256Hex(std::string_view bytes);

class Board {
 public:
  using Verify = std::function<Verdict(std::string_view)>;
  Board(Store& store, Verify verify, BoardOptions options);

  void install(httplib::Server& server);

  void submit(const httplib::Request& req, httplib::Response& res);
  void boardEntries(const std::string& board, const httplib::Request& req, httplib::Response& res);
  void runFile(const std::string& id, httplib::Response& res);
  void daily(httplib::Response& res);

  // Adds the cross-origin headers a request from the allowed site needs; false for a request
  // from any other site, which is refused.
  bool crossOrigin(const httplib::Request& req, httplib::Response& res) const;

 private:
  std::string clientAddress(const httplib::Request& req) const;
  // False when the address has used its submissions for now.
  bool allow(const std::string& address);

  Store& store_;
  Verify verify_;
  BoardOptions options_;

  struct Bucket {
    double tokens = 0;
    std::chrono::steady_clock::time_point at;
  };
  std::mutex rateMutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  std::chrono::steady_clock::time_point lastSweep_ = std::chrono::steady_clock::now();
};

}  // namespace board
