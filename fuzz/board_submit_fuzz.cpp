// Feeds arbitrary requests to the board's submit handler: the query string, the headers the
// board reads (Origin, Host, X-Forwarded-For and any others) and the body, on a real SQLite board
// in memory with runs replayed here. Beyond not crashing, every answer must be one of the
// board's statuses with a JSON body, a 200 must carry the replay's figures and a place, and a
// run accepted twice must be answered with one entry.
//
// An input is: the query on its first line, then header lines ("Name: value"), an empty line,
// and the body. With VANTOREL_BOARD_SEEDS=<folder> it writes such requests around the runs in
// VANTOREL_BOARD_RUNS (a folder of run files) into that folder, and exits.
#include <httplib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

#include "board/Board.h"
#include "board/Store.h"
#include "board/VerifyPool.h"
#include "eng/log.h"

namespace {

struct Fixture {
  std::unique_ptr<board::Store> store;
  std::unique_ptr<board::Board> api;
  Fixture() {
    eng::setLogToStderr(false);
    store = board::openSqlite(":memory:");
    store->migrate();
    board::BoardOptions o;
    o.allowedOrigin = "https://play.example";
    o.submissionsPerMinute = 20;
    o.trustForwardedFor = true;
    o.maxBodyBytes = 1 << 16;
    api = std::make_unique<board::Board>(
        *store, [](std::string_view bytes) { return board::verifyHere(bytes, 5.0); }, o);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void writeSeeds(const std::string& folder, const char* runs) {
  int n = 0;
  auto write = [&](const std::string& head, const std::string& body) {
    std::ofstream(folder + "/seed-" + std::to_string(n++), std::ios::binary) << head << "\n\n" << body;
  };
  write("name=pilot", "not a run");
  write("name=a&name=b\nOrigin: https://play.example", "");
  write("name=%20x\nOrigin: https://elsewhere.example\nHost: board", "x");
  if (!runs) return;
  for (const auto& f : std::filesystem::directory_iterator(runs)) {
    std::ifstream in(f.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    write("name=pilot\nX-Forwarded-For: 10.0.0.1", bytes.str());
    write("name=Ace%20Pilot\nOrigin: https://play.example\nContent-Type: application/octet-stream",
          bytes.str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* folder = std::getenv("VANTOREL_BOARD_SEEDS")) {
    writeSeeds(folder, std::getenv("VANTOREL_BOARD_RUNS"));
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find("\n\n");
  const std::string_view head = input.substr(0, split);
  httplib::Request req;
  req.method = "POST";
  req.path = "/board/api/runs";
  // Spread over many addresses, so the rate limit stops some inputs and not all that follow.
  req.remote_addr = "10.0." + std::to_string(size % 251) + "." + std::to_string(size ? data[0] : 0);
  req.body = split == std::string_view::npos ? std::string() : std::string(input.substr(split + 2));
  size_t at = head.find('\n');
  httplib::detail::parse_query_text(std::string(head.substr(0, at)), req.params);
  while (at != std::string_view::npos) {
    const size_t next = head.find('\n', at + 1);
    const std::string_view line = head.substr(at + 1, next == std::string_view::npos ? next : next - at - 1);
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      req.headers.emplace(std::string(line.substr(0, colon)), std::string(value));
    }
    at = next;
  }

  httplib::Response res;
  fixture().api->submit(req, res);
  static const int kStatuses[] = {200, 400, 403, 413, 422, 429, 503};
  if (std::find(std::begin(kStatuses), std::end(kStatuses), res.status) == std::end(kStatuses)) {
    std::fprintf(stderr, "unexpected status %d\n", res.status);
    std::abort();
  }
  const auto answer = nlohmann::json::parse(res.body, nullptr, false);
  if (answer.is_discarded() || !answer.is_object()) std::abort();
  if (res.status != 200) {
    if (!answer.contains("error") || answer["error"].get<std::string>().empty()) std::abort();
    return 0;
  }
  for (const char* key : {"id", "score", "stars", "level", "place", "board", "duplicate"})
    if (!answer.contains(key)) std::abort();
  if (answer["place"].get<int64_t>() < 1) std::abort();
  // The same bytes again: the same entry, marked as sent before.
  httplib::Response again;
  req.remote_addr = "127.0.0.2";
  req.headers.erase("X-Forwarded-For");
  fixture().api->submit(req, again);
  if (again.status == 200) {
    const auto second = nlohmann::json::parse(again.body);
    if (second["id"] != answer["id"] || !second["duplicate"].get<bool>() ||
        second["score"] != answer["score"])
      std::abort();
  }
  return 0;
}
