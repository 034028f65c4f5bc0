/*
 * Keeps a list of reminders in memory, mirrors it to a tab-separated text file and shows each one
 * when its time comes. The constructor reads the file once; from then on send, cancelScheduled and
 * poll change the list and rewrite the file from it. Time passes only through poll, which compares
 * each fire time with the caller's clock value, hands due reminders to the display and then tells
 * the received handler. Two kinds of identifier are in play: send returns a schedule's number,
 * while remove takes the number of a showing, which poll gives out through the handler.
 */
#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <climits>
#include <filesystem>

#include "eng/log.h"
#include "eng/platform_services.h"
#include "eng/storage/files.h"

namespace eng {
namespace {

// One schedule per line, fields separated by tabs; tabs, newlines and backslashes inside texts are
// escaped so any text survives.
constexpr std::string_view kHeader = "vantorel-reminders 1";

// After escaping, a raw tab or newline in the file can only be a separator, so load may cut lines
// and fields before it decodes anything. A text of a, tab, b is stored as the four characters
// a\tb.
std::string escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// Exact inverse of escape. A backslash at the very end, or one before any letter escape does not
// produce, gives nullopt, and load then counts the whole line as damaged.
std::optional<std::string> unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i == s.size()) return std::nullopt;
    switch (s[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

// Keeps empty fields, so n tabs always give n + 1 fields and a reminder without icons still has
// eight. The views point into the caller's line and must not outlive its bytes.
std::vector<std::string_view> split(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t from = 0;
  for (;;) {
    const size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab == std::string_view::npos ? tab : tab - from));
    if (tab == std::string_view::npos) return fields;
    from = tab + 1;
  }
}

// A time or an interval in seconds: decimal digits only, no sign, at most 2^53 - 1, the largest
// whole number the service worker's reader (a JavaScript number) holds exactly as well. Anything
// longer is refused, never wrapped.
constexpr int64_t kLargestNumber = (int64_t(1) << 53) - 1;

std::optional<int64_t> number(std::string_view s) {
  // from_chars would accept a leading minus, so the first character is checked here.
  if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
  int64_t v = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end check refuses trailing characters: "12x" parses as 12 but stops one short of the end.
  if (error != std::errc() || end != s.data() + s.size() || v > kLargestNumber) return std::nullopt;
  return v;
}

// An icon is named, never a path: the name becomes a file name in the icon folder.
bool isIconName(std::string_view name) {
  // An empty name passes, and means that the reminder has no icon.
  if (name.size() > 64) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

}  // namespace

ScheduledNotifications::ScheduledNotifications(std::string storePath, std::string iconFolder,
                                               std::shared_ptr<NotificationDisplay> display)
    : storePath_(std::move(storePath)),
      iconFolder_(std::move(iconFolder)),
      display_(std::move(display)) {
  // Where this run's identifiers start: from the real clock's microseconds, so two runs (even
  // two providers in one program) almost never share any.
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  // The remainder lies in 0 to INT32_MAX - 1, so adding one gives 1 to INT32_MAX, never zero.
  nextShowing_ = int(uint64_t(micros) % uint64_t(INT32_MAX)) + 1;
  load();
}

void ScheduledNotifications::load() {
  auto read = storage::readFile(storePath_);
  if (!read.ok()) {
    // A missing file is normal before the first save, so only an unreadable one is logged.
    if (read.failure == storage::ReadOutcome::Failure::Unreadable)
      logError("Reminders could not be read from " + storePath_ + ": " + read.message);
    return;
  }
  // Every line and field below is a view into read.bytes, so read has to live until the loop ends.
  std::string_view rest = read.bytes;
  // One line at a time, as getline would hand them out (the last may lack its newline).
  auto nextLine = [&rest](std::string_view& line) {
    if (rest.empty()) return false;
    const size_t end = rest.find('\n');
    line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return true;
  };
  std::string_view line;
  if (!nextLine(line) || line != kHeader) {
    logError("Reminders file " + storePath_ + " is not one this game wrote; it is ignored");
    return;
  }
  int damaged = 0;
  while (nextLine(line)) {
    const auto f = split(line);
    std::optional<int64_t> id, fire, repeat;
    std::optional<std::string> channel, title, text, large, small;
    // With any other field count the optionals stay empty, and the test below rejects the line.
    if (f.size() == 8) {
      id = number(f[0]);
      channel = unescape(f[1]);
      fire = number(f[2]);
      repeat = number(f[3]);
      title = unescape(f[4]);
      text = unescape(f[5]);
      large = unescape(f[6]);
      small = unescape(f[7]);
    }
    if (!id || !channel || !fire || !repeat || !title || !text || !large || !small || *id <= 0 ||
        *id > INT32_MAX || !isIconName(*large) || !isIconName(*small)) {
      ++damaged;
      continue;
    }
    Notification n{*title, *text, *fire, *repeat, *large, *small};
    pending_.push_back({int(*id), *channel, n});
    // Stays one past the largest identifier loaded. The sum is 64-bit, so an identifier of
    // INT32_MAX gives 2147483648 without overflow, and send then takes its other branch.
    nextId_ = std::max(nextId_, *id + 1);
  }
  if (damaged)
    logError("Reminders file " + storePath_ + ": " + std::to_string(damaged) +
             " damaged line(s) skipped");
}

// Rewrites the whole file each time. The field order must match the indexes load uses, f[0] to
// f[7].
void ScheduledNotifications::save() {
  std::string out(kHeader);
  out += '\n';
  for (const auto& p : pending_) {
    const auto& n = p.notification;
    out += std::to_string(p.id) + '\t' + escape(p.channel) + '\t' + std::to_string(n.fireTime) +
           '\t' + std::to_string(n.repeatInterval) + '\t' + escape(n.title) + '\t' +
           escape(n.text) + '\t' + escape(n.largeIcon) + '\t' + escape(n.smallIcon) + '\n';
  }
  std::error_code ec;
  // The error is not examined: if the folder cannot be made, the write below fails and is logged.
  std::filesystem::create_directories(std::filesystem::path(storePath_).parent_path(), ec);
  auto outcome = storage::writeFileAtomic(storePath_, out);
  if (!outcome.ok()) logError("Reminders could not be saved to " + storePath_ + ": " + outcome.message);
}

void ScheduledNotifications::registerChannel(const NotificationChannel& channel) {
  // Registering an id again replaces the earlier channel, so each id occurs once in the list.
  std::erase_if(channels_, [&](const NotificationChannel& c) { return c.id == channel.id; });
  channels_.push_back(channel);
}

int ScheduledNotifications::send(const Notification& notification, std::string_view channel) {
  int id = 1;
  if (nextId_ <= INT32_MAX) {
    id = int(nextId_++);
  } else {
    // Past the largest identifier (a file that holds it): the smallest one no schedule uses.
    while (
        std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.id == id; }))
      ++id;
  }
  Notification n = notification;
  // A negative interval would be written with a minus sign, which number() refuses, and the
  // reminder would be lost at the next load. Zero means it is shown once.
  if (n.repeatInterval < 0) n.repeatInterval = 0;
  for (std::string* icon : {&n.largeIcon, &n.smallIcon}) {
    if (isIconName(*icon)) continue;
    logError("The reminder's icon \"" + *icon + "\" is not an icon's name; it goes without");
    // load rejects a line with a bad icon name, so clearing the name keeps the rest of the
    // reminder loadable.
    icon->clear();
  }
  pending_.push_back({id, std::string(channel), n});
  save();
  return id;
}

void ScheduledNotifications::cancelScheduled(std::string_view channel) {
  const size_t before = pending_.size();
  std::erase_if(pending_, [&](const Pending& p) { return p.channel == channel; });
  if (pending_.size() != before) save();
}

// An identifier kept from an earlier run names nothing here: the display's numbers of that run
// may now name another notification.
void ScheduledNotifications::remove(int id) {
  // Looks up a showing's number, as poll reported it, not the one send returned. The entry is
  // erased before closing, so a second call with the same number does nothing.
  auto shown = shownThisRun_.find(id);
  if (shown == shownThisRun_.end()) return;
  const int onDisplay = shown->second;
  shownThisRun_.erase(shown);
  if (display_) display_->close(onDisplay);
}

void ScheduledNotifications::setReceivedHandler(ReceivedHandler handler) {
  handler_ = std::move(handler);
}

void ScheduledNotifications::poll(int64_t now) {
  std::vector<ReceivedNotification> shown;
  bool changed = false;
  for (auto it = pending_.begin(); it != pending_.end();) {
    auto& n = it->notification;
    if (n.fireTime > now) {
      ++it;
      continue;
    }
    changed = true;
    // A channel that was never registered still reaches the display, with only its id filled in.
    NotificationChannel channel;
    channel.id = it->channel;
    for (const auto& c : channels_)
      if (c.id == it->channel) channel = c;
    std::string icon;
    if (!n.largeIcon.empty() && isIconName(n.largeIcon)) {
      std::error_code ec;
      const std::string path = iconFolder_ + "/" + n.largeIcon + ".png";
      // The error code overload keeps a failed lookup from throwing; icon then stays empty and the
      // reminder is shown without it.
      if (std::filesystem::is_regular_file(path, ec)) icon = std::filesystem::absolute(path, ec);
    }
    if (display_) {
      if (auto onDisplay = display_->show(n, channel, icon)) {
        const int id = nextShowing_;
        // Wraps from INT32_MAX to 1, keeping the numbers positive.
        nextShowing_ = nextShowing_ == INT32_MAX ? 1 : nextShowing_ + 1;
        shown.push_back({id, it->channel, n});
        shownThisRun_[id] = *onDisplay;
      }
    }
    if (n.repeatInterval > 0) {
      // The iterator moves on right after, so a repeating reminder is shown at most once per poll,
      // however many intervals have passed.
      n.moveToNextShowing(now);
      ++it;
    } else {
      it = pending_.erase(it);
    }
  }
  // One save covers all the changes of this pass, and it comes before the handlers run.
  if (changed) save();
  // Handlers run only after the loop: one that calls send or cancelScheduled changes pending_,
  // which would invalidate the iterator above.
  for (const auto& r : shown)
    if (handler_) handler_(r);
}

}  // namespace eng
