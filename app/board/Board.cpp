/*
 * Answers the board's HTTP requests. A submitted run passes submit's checks roughly from the
 * cheapest to the dearest: origin, rate, name, size, decoding, placement by seed, a lookup by
 * hash, and last the replay, whose figures go to the store. The reading handlers turn what the
 * store returns into JSON or send the stored bytes. Requests share the rate buckets here, under
 * rateMutex_. Call install before the server listens; the board must outlive that server, as the
 * routes hold its this pointer, and the store must outlive the board.
 */
#include "board/Board.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "game/replay/DailySeed.h"
#include "game/replay/RunFile.h"
#include "game/replay/RunStore.h"

namespace board {
namespace {

using nlohmann::json;

constexpr const char* kAllTime = "all-time";
constexpr const char* kDailyPrefix = "daily-";
// Old daily seeds are looked for this far back, so a late run of a closed day is told so.
constexpr std::time_t kDailyMemory = 3 * 366 * 86400;

void answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& why) {
  answer(res, status, json{{"error", why}});
}

json entryJson(const Entry& e, int64_t place) {
  return json{{"place", place}, {"name", e.name},   {"score", e.score}, {"stars", e.stars},
              {"level", e.level}, {"id", e.id},       {"date", e.day}};
}

}  // namespace

// Tries the open days first, then tomorrow, then the closed ones, and takes any seed left over as
// an ordinary run. On day 10, seeds of days 9 and 10 get their daily board, day 11's is refused as
// not begun, and those of day 8 and older, back 1098 days, as closed. A daily seed from before
// that counts as all-time.
Placement placeRun(uint64_t seed, std::time_t now) {
  const std::string today = utcDate(now), yesterday = utcDate(now - 86400);
  if (auto day = dayOfSeed(seed, yesterday, today)) return {kDailyPrefix + *day, {}};
  const std::string tomorrow = utcDate(now + 86400);
  if (dayOfSeed(seed, tomorrow, tomorrow))
    return {{}, "the daily challenge of " + tomorrow + " has not begun (days are UTC)"};
  if (auto day = dayOfSeed(seed, utcDate(now - kDailyMemory), utcDate(now - 2 * 86400)))
    return {{}, "the daily challenge of " + *day + " is closed; runs are taken until the day after"};
  return {kAllTime, {}};
}

bool validName(std::string_view name) {
  // Emptiness is tested first, since front() and back() need a character. Spaces inside are
  // allowed; a lone space is not.
  if (name.empty() || name.size() > 16 || name.front() == ' ' || name.back() == ' ') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '-' || c == '_' || c == '.';
  });
}

std::string sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < length; ++i) {
    // High half first: byte 0xAF gives 'a' from 10 and 'f' from 15, and 32 bytes give 64
    // characters.
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

Board::Board(Store& store, Verify verify, BoardOptions options)
    : store_(store), verify_(std::move(verify)), options_(std::move(options)) {}

bool Board::crossOrigin(const httplib::Request& req, httplib::Response& res) const {
  if (!req.has_header("Origin")) return true;  // not a browser's cross-site call
  const std::string origin = req.get_header_value("Origin");
  if (!options_.allowedOrigin.empty() && origin == options_.allowedOrigin) {
    res.set_header("Access-Control-Allow-Origin", origin);
    // The answer differs by origin, so a cache must not hand one site's copy to another.
    res.set_header("Vary", "Origin");
    return true;
  }
  // The board's own pages (same host and port) send their origin too.
  const std::string host = req.get_header_value("Host");
  // Host carries any port that is not the default, so another port on the same host is another
  // site. An empty Host is refused.
  return !host.empty() && (origin == "http://" + host || origin == "https://" + host);
}

std::string Board::clientAddress(const httplib::Request& req) const {
  if (!options_.trustForwardedFor || !req.has_header("X-Forwarded-For")) return req.remote_addr;
  std::string chain = req.get_header_value("X-Forwarded-For");
  // A client can write the front of this chain itself; the nearest proxy appends at the end. From
  // "a, b, c" this takes "c", and a chain that ends in a comma falls back to the socket's address.
  const auto comma = chain.rfind(',');
  std::string last = comma == std::string::npos ? chain : chain.substr(comma + 1);
  while (!last.empty() && last.front() == ' ') last.erase(last.begin());
  while (!last.empty() && last.back() == ' ') last.pop_back();
  return last.empty() ? req.remote_addr : last;
}

// A token bucket for each address. At 30 a minute it holds 30 tokens and gains 0.5 a second, so
// after 30 runs at once the next is let through 2 seconds later.
bool Board::allow(const std::string& address) {
  if (options_.submissionsPerMinute <= 0) return true;
  const auto now = std::chrono::steady_clock::now();
  const double capacity = options_.submissionsPerMinute;
  const double perSecond = capacity / 60.0;
  std::lock_guard lock(rateMutex_);
  // Addresses that have been quiet long enough to be full again are forgotten.
  if (now - lastSweep_ > std::chrono::minutes(1)) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
      const double seconds = std::chrono::duration<double>(now - it->second.at).count();
      // A full bucket equals the one a new address gets, so erasing it changes no answer and keeps
      // the map from growing for good.
      it = it->second.tokens + seconds * perSecond >= capacity ? buckets_.erase(it) : std::next(it);
    }
    lastSweep_ = now;
  }
  auto [it, fresh] = buckets_.try_emplace(address, Bucket{capacity, now});
  Bucket& b = it->second;
  if (!fresh) {
    const double seconds = std::chrono::duration<double>(now - b.at).count();
    b.tokens = std::min(capacity, b.tokens + seconds * perSecond);
    b.at = now;
  }
  // A refused try costs nothing: its fraction of a token stays and keeps growing.
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

void Board::submit(const httplib::Request& req, httplib::Response& res) {
  if (!crossOrigin(req, res)) return refuse(res, 403, "runs are taken from this board's own site only");
  if (!allow(clientAddress(req))) {
    res.set_header("Retry-After", "60");
    return refuse(res, 429, "too many runs from this address; try again in a minute");
  }
  const std::string name = req.get_param_value("name");
  // A name sent twice is refused, as the lookup above would have picked just one of them.
  if (req.get_param_value_count("name") != 1 || !validName(name))
    return refuse(res, 400, "a name is 1 to 16 letters, digits, spaces, '-', '_' or '.'");
  if (req.body.size() > options_.maxBodyBytes) return refuse(res, 413, "the run file is too big");

  // A foreign or damaged file is refused before any replay is spent on it.
  RunReadResult read = decodeRun(req.body, RunStore::contentId());
  if (!read.run) return refuse(res, 422, "not a run of this board's game: " + read.why);
  if (!read.run->ended)
    return refuse(res, 422, "the run stops before its game over; only finished battles are ranked");
  // Placed before the hash lookup, so even a stored daily run is refused when sent again after its
  // day has closed.
  const Placement placement = placeRun(read.run->seed, options_.now());
  if (placement.board.empty()) return refuse(res, 422, placement.refusal);

  const std::string hash = sha256Hex(req.body);
  // The place is counted when answering, after any insert, so it can already reflect runs that
  // came in meanwhile.
  auto respond = [&](const Entry& e, bool duplicate) {
    answer(res, 200,
           json{{"id", e.id}, {"score", e.score}, {"stars", e.stars}, {"level", e.level},
                {"place", store_.place(e)}, {"board", e.board}, {"duplicate", duplicate}});
  };
  // A known run costs no replay and keeps the name it was first stored with.
  if (auto known = store_.byHash(hash)) return respond(*known, true);

  const Verdict v = verify_(req.body);
  switch (v.kind) {
    case Verdict::Reproduces: break;
    case Verdict::Differs:
      return refuse(res, 422, "the run does not replay to the figures it claims: " + v.why);
    case Verdict::Refused: return refuse(res, 422, "not a run of this board's game: " + v.why);
    case Verdict::OverBudget: return refuse(res, 422, "the replay was stopped: " + v.why);
    case Verdict::Failed: return refuse(res, 503, "the board cannot replay runs now; try again later");
  }

  NewRun run;
  run.hash = hash;
  run.board = placement.board;
  run.name = name;
  // The replay's figures, never the file's.
  run.score = v.score;
  run.stars = v.stars;
  run.level = v.level;
  run.frames = v.frames;
  run.seed = read.run->seed;
  // The clock is read again after the replay, so near midnight this day can be later than the one
  // placement used.
  run.day = utcDate(options_.now());
  run.bytes = req.body;
  // Two uploads of the same bytes can both miss byHash; the store keeps one and marks the other a
  // duplicate.
  const Stored stored = store_.insert(run);
  respond(stored.entry, stored.duplicate);
}

void Board::boardEntries(const std::string& board, const httplib::Request& req, httplib::Response& res) {
  int count = 10;
  if (req.has_param("limit")) {
    const std::string s = req.get_param_value("limit");
    int n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // The whole text must be the number: "10x" stops early, "+5" is not parsed and a huge value
    // sets ec.
    if (ec != std::errc() || end != s.data() + s.size() || n < 1 || n > options_.mostEntries)
      return refuse(res, 400, "limit is 1 to " + std::to_string(options_.mostEntries));
    count = n;
  }
  json entries = json::array();
  // Numbering from 1 agrees with Store::place because top sorts by the same rule, score first and
  // then the earlier id.
  int64_t place = 0;
  for (const Entry& e : store_.top(board, count)) entries.push_back(entryJson(e, ++place));
  answer(res, 200, json{{"entries", entries}});
}

void Board::runFile(const std::string& id, httplib::Response& res) {
  int64_t n = 0;
  auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), n);
  if (ec != std::errc() || end != id.data() + id.size() || n < 1) return refuse(res, 404, "no such run");
  auto bytes = store_.runBytes(n);
  if (!bytes) return refuse(res, 404, "no such run");
  res.status = 200;
  res.set_content(*bytes, "application/octet-stream");
  // id has passed as a whole positive number, so it holds digits alone and cannot break the quoted
  // file name.
  res.set_header("Content-Disposition", "attachment; filename=\"run-" + id + ".vrun\"");
  // A stored run never changes.
  res.set_header("Cache-Control", "public, max-age=31536000, immutable");
}

void Board::daily(httplib::Response& res) {
  const std::string today = utcDate(options_.now());
  // As text: a 64-bit seed does not survive a JavaScript number.
  answer(res, 200, json{{"date", today}, {"seed", std::to_string(*dailySeed(today))}});
}

void Board::install(httplib::Server& server) {
  server.set_payload_max_length(options_.maxBodyBytes);
  // Wraps the reading routes in the origin check. The run upload is left out, because submit makes
  // the check itself with its own message.
  auto guarded = [this](auto handler) {
    return [this, handler](const httplib::Request& req, httplib::Response& res) {
      if (!crossOrigin(req, res)) return refuse(res, 403, "this board answers its own site only");
      handler(req, res);
    };
  };
  server.Post("/board/api/runs", [this](const httplib::Request& req, httplib::Response& res) {
    submit(req, res);
  });
  server.Get(R"(/board/api/boards/all-time)", guarded([this](const httplib::Request& req, httplib::Response& res) {
               boardEntries(kAllTime, req, res);
             }));
  server.Get(R"(/board/api/boards/daily/(\d{4}-\d{2}-\d{2}))",
             guarded([this](const httplib::Request& req, httplib::Response& res) {
               const std::string day = req.matches[1];
               // The pattern checks the shape alone, so a month 99 gets this far.
               if (!dailySeed(day)) return refuse(res, 404, "no such day");
               boardEntries(kDailyPrefix + day, req, res);
             }));
  server.Get(R"(/board/api/runs/(\d{1,18}))", guarded([this](const httplib::Request& req, httplib::Response& res) {
               runFile(req.matches[1], res);
             }));
  server.Get("/board/api/daily", guarded([this](const httplib::Request&, httplib::Response& res) {
               daily(res);
             }));
  server.Options(R"(/board/api/.*)", [this](const httplib::Request& req, httplib::Response& res) {
    // A preflight is for the allowed other site. Same-origin pages and callers without Origin pass
    // crossOrigin but get no allow header, so they end in 403 here.
    if (!crossOrigin(req, res) || !res.has_header("Access-Control-Allow-Origin")) {
      res.status = 403;
      return;
    }
    res.set_header("Access-Control-Allow-Methods", "GET, POST");
    res.set_header("Access-Control-Allow-Headers", "Content-Type");
    res.set_header("Access-Control-Max-Age", "600");
    res.status = 204;
  });
  server.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("Vantorel board: see /board/api/daily and /board/api/boards/all-time\n", "text/plain");
  });
  // Over-long bodies are cut off by the library before any handler; they get the board's answer.
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.status == 413) return refuse(res, 413, "the run file is too big");
    // The empty body marks an unmatched path; a handler's own 404, such as "no such run", keeps
    // its text.
    if (res.status == 404 && res.body.empty()) return refuse(res, 404, "no such address on this board");
  });
  server.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    try {
      if (ep) std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "vantorel-board: %s %s: %s\n", req.method.c_str(), req.path.c_str(), e.what());
    } catch (...) {
    }
    refuse(res, 503, "the board's database cannot be reached now; try again later");
  });
}

}  // namespace board
