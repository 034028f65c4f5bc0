/*
 * Carries finished runs to an HTTP board and reads the day's list back, without blocking the game
 * except in flush(). submit() puts a run in the queue; poll() delivers the transport's replies and
 * then starts the next POST if none is in flight and nextTry_ has passed. A reply to a run goes to
 * answered(), a reply to a list request to boardAnswered(), and between them they set the status,
 * the retry times and the version the panel watches. An empty root_ turns the whole exchange off,
 * so the public methods that reach the network test it first.
 */
#include "game/services/BoardClient.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>
#include <utility>

#include "eng/log.h"
#include "eng/services.h"
#include "eng/storage/preferences.h"
#include "game/replay/DailySeed.h"
#include "game/services/BoardJson.h"

namespace {

// Per thread, as the game's other class-wide state: games on other threads (the board's replays)
// have their own.
thread_local BoardClient* g_client = nullptr;

// These names are the stored format: under a changed key, what a player has already saved would no
// longer be found.
constexpr const char* kNameKey = "boardName";
constexpr const char* kAddressKey = "boardAddress";
constexpr const char* kDayKey = "boardDay";
constexpr const char* kDayPlaceKey = "boardDayPlace";
constexpr const char* kDayScoreKey = "boardDayScore";
constexpr const char* kDayIdKey = "boardDayId";

eng::storage::Preferences& prefs() {
  return eng::storage::Preferences::shared();
}

// Percent-encodes a text for the query, byte by byte, so "Al B" becomes "Al%20B". The loop
// variable is unsigned because c >> 4 indexes kHex, and a negative char would index before it.
std::string queryText(std::string_view s) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// A board's id of an entry, which it may write as a number or as a text.
std::string idOf(const BoardJson& v) {
  // Both spellings end as text, so 42 and "42" give the same id and ownPlace() can compare ids as
  // strings.
  if (v.type() == BoardJson::Type::Number) return std::to_string(v.whole(-1));
  return v.text();
}

std::string plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

BoardClient::BoardClient(std::string address, std::unique_ptr<BoardTransport> transport,
                         std::string queuePath)
    : transport_(std::move(transport)), queue_(std::move(queuePath)) {
  if (std::optional<std::string> root = boardAddress(address)) {
    root_ = *root;
  } else if (!address.empty()) {
    eng::logError("The board's address \"" + address + "\" is not an http or https one; no board");
  }
  // Without a transport the address is dropped too. A root_ that is not empty therefore means
  // transport_ can be used, and the later code checks root_ alone.
  if (!transport_) root_.clear();
  status_ = root_.empty() ? Status::NoBoard : Status::Unknown;
  g_client = this;
}

BoardClient::~BoardClient() {
  // A newer client may have taken the slot since; it must stay current when an older one goes.
  if (g_client == this) g_client = nullptr;
}

BoardClient* BoardClient::current() {
  return g_client;
}

std::optional<std::string> BoardClient::boardAddress(std::string_view given) {
  std::string a(given);
  std::string scheme = a.substr(0, a.find("://"));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (a.find("://") == std::string::npos || (scheme != "http" && scheme != "https"))
    return std::nullopt;
  const size_t host = a.find("://") + 3;
  if (host >= a.size() || a[host] == '/') return std::nullopt;
  // Paths and a query are appended to this text later, so a '?' or '#' in it would swallow them;
  // spaces and control characters are refused with them.
  for (char c : a)
    if (static_cast<unsigned char>(c) <= 0x20 || c == '?' || c == '#') return std::nullopt;
  while (!a.empty() && a.back() == '/') a.pop_back();
  const std::string_view tail = "/board";
  if (a.size() < tail.size() || a.compare(a.size() - tail.size(), tail.size(), tail) != 0 ||
      a.size() - tail.size() < host)
    a += tail;
  return a;
}

bool BoardClient::validName(std::string_view name) {
  if (name.empty() || name.size() > kLongestName || name.front() == ' ' || name.back() == ' ')
    return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '-' || c == '_' || c == '.';
  });
}

// The stored text is checked again on reading, so a stored name that breaks the rules counts as no
// name chosen.
std::string BoardClient::playerName() {
  std::string name = prefs().getString(kNameKey);
  return validName(name) ? name : std::string();
}

bool BoardClient::setPlayerName(std::string_view name) {
  if (!validName(name)) return false;
  prefs().setString(kNameKey, name);
  prefs().save();
  if (g_client) g_client->changed();
  return true;
}

std::string BoardClient::rememberedAddress() {
  return prefs().getString(kAddressKey);
}

void BoardClient::rememberAddress(std::string_view address) {
  if (address.empty())
    prefs().deleteKey(kAddressKey);
  else
    prefs().setString(kAddressKey, address);
  prefs().save();
}

// The day is counted in UTC, so it turns at the same moment for players in different time zones.
std::string BoardClient::todayDate() {
  return utcDate(std::time_t(eng::WallClock::now()));
}

void BoardClient::poll() {
  if (root_.empty()) return;
  // Replies come first: one delivered here can clear sending_ and move nextTry_, so the next run
  // may leave in this same call.
  transport_->poll();
  // Forgets the time still to wait, but not the length wait_ has grown to; a further failure goes
  // on from there.
  if (transport_->cameOnline()) nextTry_ = 0;
  if (!sending_ && !queue_.empty() && eng::WallClock::now() >= nextTry_) sendNext();
}

void BoardClient::submit(const RunRecord& run) {
  // Any finished run is submitted, but messages appear just for one played on today's daily seed.
  const bool daily = dailySeed(todayDate()) == run.seed;
  if (root_.empty()) {
    if (daily) eng::Services::toast().show("No board is set: the run stays on this device");
    return;
  }
  const std::string name = playerName();
  if (name.empty()) {
    if (daily) eng::Services::toast().show("Choose a name on the board to send your runs");
    return;
  }
  // The name is stored with the run, so a later change of name does not affect runs already
  // waiting. A run that waits already is not added twice, yet the next try is still brought
  // forward.
  queue_.add(name, encodeRun(run));
  nextTry_ = 0;
  if (daily && status_ == Status::Unreachable)
    eng::Services::toast().show("The board cannot be reached: the run goes when it answers");
  changed();
}

void BoardClient::refresh() {
  if (root_.empty()) return;
  nextTry_ = 0;
  fetchToday();
}

// The deadline uses a steady clock, so setting the device's time does not stretch or cut it. The
// loop also waits for a list on its way, which a daily run just taken may have asked for.
bool BoardClient::flush(double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(seconds));
  if (root_.empty()) return queue_.empty();
  nextTry_ = 0;
  // A failure from before this call must not end the loop at its first pass.
  lastUnanswered_ = false;
  while ((!queue_.empty() || sending_ || fetching_) && Clock::now() < end) {
    poll();
    // Only a failed send sets this flag. After a 429 it stays clear, and the loop runs on until
    // the time is up.
    if (lastUnanswered_ && !sending_ && !fetching_) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return queue_.empty();
}

// Needs a queue that is not empty, which poll() checks. The reply handler holds a copy of the id,
// since the front entry may have been pushed out by newer runs before the answer comes.
void BoardClient::sendNext() {
  const BoardQueue::Entry& e = queue_.entries().front();
  BoardCall call;
  call.method = BoardCall::Method::Post;
  call.url = root_ + "/api/runs?name=" + queryText(e.name);
  call.body = e.run;
  sending_ = true;
  transport_->send(std::move(call), [this, id = e.id](BoardReply reply) {
    sending_ = false;
    answered(id, reply);
  });
}

void BoardClient::fetchToday() {
  // A list asked for before a run was taken may come back without it: ask once more after it.
  if (fetching_) {
    fetchAgain_ = true;
    return;
  }
  fetching_ = true;
  fetchAgain_ = false;
  // The date travels with the request, so a list that arrives after midnight is still filed under
  // the day it was asked for.
  const std::string date = todayDate();
  BoardCall call;
  call.url = root_ + "/api/boards/daily/" + date;
  if (!limitRefused_) call.url += "?limit=" + std::to_string(kAskedEntries);
  transport_->send(std::move(call), [this, date](BoardReply reply) {
    // Cleared before the answer is handled: boardAnswered() may call fetchToday() again, which
    // would otherwise take the old request as still running and send nothing.
    fetching_ = false;
    boardAnswered(date, reply);
    // If boardAnswered() has already asked again, that call cleared fetchAgain_, so no second
    // request follows here.
    if (fetchAgain_) fetchToday();
  });
}

void BoardClient::answered(const std::string& id, const BoardReply& reply) {
  const int s = reply.status;
  std::optional<BoardJson> json = BoardJson::parse(reply.body);
  if (s == 200) {
    // Only a board's own answer takes a run off the queue, not any page that answers 200.
    if (!json || (*json)["id"].type() == BoardJson::Type::Null) {
      unanswered("what answers there is not a board");
      return;
    }
    const BoardJson& a = *json;
    status_ = Status::Ready;
    wait_ = kFirstWait;
    lastUnanswered_ = saidUnreachable_ = false;
    queue_.remove(id);
    const std::string board = a["board"].text();
    eng::log("The board took a run" + std::string(a["duplicate"].flag() ? " it already had" : "") +
             ": place " + std::to_string(a["place"].whole()) + " on " + board);
    // The board's name is "daily-" and the date; substr(6) leaves the date. A run taken for an
    // earlier day keeps its place but does not fetch today's list.
    if (board.rfind("daily-", 0) == 0) {
      keepPlace({board.substr(6), a["place"].whole(), a["score"].whole(), idOf(a["id"])});
      if (board.substr(6) == todayDate()) fetchToday();
    }
    changed();
    return;
  }
  if (s == 400 || s == 413 || s == 422) {
    const std::string why = json ? (*json)["error"].text() : std::string();
    eng::logError("The board refused a run (" + std::to_string(s) + (why.empty() ? "" : ": " + why) +
                  "); it is not sent again");
    // sendNext() always takes the front entry, so a refused run left there would block those
    // behind it.
    queue_.remove(id);
    status_ = Status::Ready;
    changed();
    return;
  }
  if (s == 429) {
    // Busy with this address: the run waits its turn.
    status_ = Status::Ready;
    // Waits at least 30 seconds even when wait_ is shorter. From a wait_ of 2, repeated 429s wait
    // 30 seconds four times (for 2, 4, 8 and 16), then 32, 64, 128, 256 and 300.
    nextTry_ = eng::WallClock::now() + std::max<int64_t>(wait_, 30);
    wait_ = std::min(wait_ * 2, kLongestWait);
    changed();
    return;
  }
  // Status 0 stands for no HTTP answer at all, and the reason is then in reply.failure.
  unanswered(s == 0 ? reply.failure : "it answered " + std::to_string(s));
}

void BoardClient::boardAnswered(const std::string& date, const BoardReply& reply) {
  // The flag allows one repeat without the limit. A second 400 falls through to the failure below
  // instead of asking forever.
  if (reply.status == 400 && !limitRefused_) {
    // A board that takes no limit: its own top entries will do.
    limitRefused_ = true;
    fetchToday();
    return;
  }
  std::optional<BoardJson> json =
      reply.status == 200 ? BoardJson::parse(reply.body) : std::nullopt;
  if (!json || (*json)["entries"].type() != BoardJson::Type::Array) {
    // A failed list leaves nextTry_ and wait_ alone; the runs' own sends set their pace.
    status_ = Status::Unreachable;
    if (!saidUnreachable_) {
      eng::log("The board at " + root_ + " cannot be reached (" +
               (reply.status == 0 ? reply.failure : "it answered " + std::to_string(reply.status)) +
               "); runs wait on this device");
      saidUnreachable_ = true;
    }
    changed();
    return;
  }
  std::vector<Entry> entries;
  for (const BoardJson& e : (*json)["entries"].items()) {
    // The cap holds here too, for a board that ignores the limit and sends more.
    if (int(entries.size()) == kAskedEntries) break;
    entries.push_back({e["place"].whole(), e["name"].text(), e["score"].whole(), e["stars"].whole(),
                       e["level"].whole(), idOf(e["id"]), e["date"].text()});
  }
  status_ = Status::Ready;
  // Lets the next outage be logged; during one outage the line is written once.
  saidUnreachable_ = false;
  showBoard(date, std::move(entries));
}

void BoardClient::unanswered(const std::string& why) {
  status_ = Status::Unreachable;
  lastUnanswered_ = true;
  if (!saidUnreachable_) {
    eng::log("The board at " + root_ + " cannot be reached (" + why + "); " +
             plural(queue_.entries().size(), "run waits", "runs wait") + " to be sent");
    saidUnreachable_ = true;
  }
  // The wait is used before it doubles, so failures in a row wait 2, 4, 8 and so on to 256
  // seconds, then 300 each time until a run is taken.
  nextTry_ = eng::WallClock::now() + wait_;
  wait_ = std::min(wait_ * 2, kLongestWait);
  changed();
}

// List and date are replaced together, because ownPlace() trusts today_ only when todayShown_ is
// today.
void BoardClient::showBoard(std::string date, std::vector<Entry> entries) {
  today_ = std::move(entries);
  todayShown_ = std::move(date);
  changed();
}

void BoardClient::keepPlace(const Place& p) {
  if (p.place <= 0) return;
  auto& s = prefs();
  const bool sameDay = s.getString(kDayKey) == p.date;
  const int kept = s.getInt(kDayPlaceKey, 0);
  // With place 3 kept, a 5 or another 3 on the same day changes nothing and a 2 replaces it; a
  // different day replaces it whatever the place.
  if (sameDay && kept > 0 && kept <= p.place) return;
  s.setString(kDayKey, p.date);
  s.setInt(kDayPlaceKey, p.place);
  s.setInt(kDayScoreKey, p.score);
  s.setString(kDayIdKey, p.id);
  s.save();
}

// Starts from the stored place and improves on it with the fetched list when that list is today's
// and the run has an id to look for.
std::optional<BoardClient::Place> BoardClient::ownPlace() const {
  const auto& s = prefs();
  const std::string today = todayDate();
  if (s.getString(kDayKey) != today || s.getInt(kDayPlaceKey, 0) <= 0) return std::nullopt;
  Place p{today, s.getInt(kDayPlaceKey), s.getInt(kDayScoreKey), s.getString(kDayIdKey)};
  if (todayShown_ != today || p.id.empty()) return p;
  for (const Entry& e : today_)
    if (e.id == p.id) {
      p.place = e.place;
      p.seen = Place::Seen::Now;
      return p;
    }
  // A full list without the run: it stands below all of it.
  if (int(today_.size()) >= kAskedEntries && !limitRefused_) {
    // The last listed place becomes the bound: a run missing from 100 entries that end at place
    // 100 is reported as below 100.
    p.place = today_.back().place;
    p.seen = Place::Seen::Below;
  }
  // A shorter list without the run proves nothing about its place, so the stored answer stands,
  // marked WhenSent.
  return p;
}

BoardClient::Status BoardClient::status() const {
  return status_;
}

// The order decides which message wins: no board, then an unreachable one, then a missing name,
// then the runs still waiting.
std::string BoardClient::statusLine() const {
  const size_t n = queue_.entries().size();
  switch (status_) {
    case Status::NoBoard:
      return "No board is set: runs stay on this device";
    case Status::Unreachable:
      return n ? "The board cannot be reached: " + plural(n, "run waits", "runs wait")
               : "The board cannot be reached";
    case Status::Unknown:
    case Status::Ready:
      break;
  }
  if (playerName().empty()) return "Choose a name to send your runs";
  if (n) return "Sending " + plural(n, "run", "runs") + "...";
  return status_ == Status::Unknown ? "Asking the board..." : "Your runs go to the board";
}
