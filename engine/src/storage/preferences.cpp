#include "eng/storage/preferences.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iterator>
#include <utility>

#include "eng/log.h"
#include "eng/storage/files.h"
#include "eng/storage/folders.h"

// One entry per line: a type letter ('i' integer, 's' text), a tab, the key, a tab, the value.
// Backslash, tab, line ends and other control bytes are escaped, so any key or text round-trips
// and a line always splits into exactly three fields. Blank lines and lines starting with '#' are
// skipped, which leaves room for hand edits.

namespace eng::storage {
namespace {

constexpr std::string_view kHeading = "# vantorel preferences\n";
constexpr char kHex[] = "0123456789abcdef";
// Bytes escaped as a backslash and a letter; other control bytes become \xHH.
constexpr std::pair<char, char> kLetterEscapes[] = {
    {'\\', '\\'}, {'\t', 't'}, {'\n', 'n'}, {'\r', 'r'}};

void appendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    auto byte = uint8_t(c);
    auto letter = std::find_if(std::begin(kLetterEscapes), std::end(kLetterEscapes),
                               [c](const auto& escape) { return escape.first == c; });
    if (letter != std::end(kLetterEscapes)) {
      out += '\\';
      out += letter->second;
    } else if (byte < 0x20 || byte == 0x7f) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// False for a backslash that starts no known escape.
bool unescape(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    char code = text[i];
    if (code == 'x') {
      if (i + 2 >= text.size()) return false;
      int high = hexDigit(text[i + 1]);
      int low = hexDigit(text[i + 2]);
      if (high < 0 || low < 0) return false;
      out += char(high * 16 + low);
      i += 2;
      continue;
    }
    auto letter = std::find_if(std::begin(kLetterEscapes), std::end(kLetterEscapes),
                               [code](const auto& escape) { return escape.second == code; });
    if (letter == std::end(kLetterEscapes)) return false;
    out += letter->first;
  }
  return true;
}

// The entries of a file's text; `unreadable` counts the lines that could not be read, and `lost`
// gets the keys of those whose key could still be read (the value is what was damaged).
template <class Entries, class Entry, class Keys>
void parse(std::string_view rest, Entries& entries, int& unreadable, Keys& lost) {
  std::string key, value;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    // Every line the writer makes ends with a line end: a last line without one was cut short,
    // and a value cut short may still parse (a chest time that lost its last digits).
    const bool cut = end == std::string_view::npos;
    // Real carriage returns are escaped, so a bare one at the end came from an editor.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!cut && (line.empty() || line.front() == '#')) continue;

    size_t firstTab = line.find('\t');
    size_t secondTab =
        firstTab == std::string_view::npos ? firstTab : line.find('\t', firstTab + 1);
    const bool keyRead = firstTab == 1 && secondTab != std::string_view::npos &&
                         unescape(line.substr(2, secondTab - 2), key);
    bool readable = !cut && keyRead &&
                    line.find('\t', secondTab + 1) == std::string_view::npos &&
                    unescape(line.substr(secondTab + 1), value);
    if (readable && line.front() == 'i') {
      int32_t number = 0;
      auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), number);
      readable = error == std::errc() && stop == value.data() + value.size() && !value.empty();
      if (readable) entries.insert_or_assign(key, Entry(number));
    } else if (readable && line.front() == 's') {
      entries.insert_or_assign(key, Entry(value));
    } else {
      readable = false;
    }
    if (!readable) {
      ++unreadable;
      if (keyRead) lost.insert(key);
    }
  }
}

// Two games saving at the same moment would each read the file before the other's write and
// drop the other's change: the folder is locked from the read to the rename. Not in the browser,
// where one page plays at a time.
class SaveLock {
 public:
  explicit SaveLock(const std::string& path) {
#if !defined(VANTOREL_WEB)
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
#else
    (void)path;
#endif
  }
  ~SaveLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace

Preferences::Preferences(std::string filePath) : path_(std::move(filePath)) {
  // Once the damage is kept aside, the file is written again with what could be read, so that
  // the next start finds it whole and does not report the same damage again.
  if (readStored(entries_) == Stored::DamageKept) save();
}

Preferences& Preferences::shared() {
  thread_local Preferences store(dataDirectory() + "/prefs.txt");
  return store;
}

int32_t Preferences::getInt(std::string_view key, int32_t fallback) const {
  auto found = entries_.find(key);
  if (found == entries_.end()) return fallback;
  const int32_t* value = std::get_if<int32_t>(&found->second);
  return value ? *value : fallback;
}

std::string Preferences::getString(std::string_view key, std::string_view fallback) const {
  auto found = entries_.find(key);
  if (found == entries_.end()) return std::string(fallback);
  const std::string* value = std::get_if<std::string>(&found->second);
  return value ? *value : std::string(fallback);
}

void Preferences::setInt(std::string_view key, int32_t value) {
  if (auto lost = lost_.find(key); lost != lost_.end()) lost_.erase(lost);
  entries_.insert_or_assign(std::string(key), Entry(value));
  changes_.insert_or_assign(std::string(key), Entry(value));
}

void Preferences::setString(std::string_view key, std::string_view value) {
  if (auto lost = lost_.find(key); lost != lost_.end()) lost_.erase(lost);
  entries_.insert_or_assign(std::string(key), Entry(std::string(value)));
  changes_.insert_or_assign(std::string(key), Entry(std::string(value)));
}

bool Preferences::hasKey(std::string_view key) const {
  return entries_.find(key) != entries_.end();
}

void Preferences::deleteKey(std::string_view key) {
  if (auto lost = lost_.find(key); lost != lost_.end()) lost_.erase(lost);
  // Recorded even when this store does not see the key: another store may have written it.
  if (auto found = entries_.find(key); found != entries_.end()) entries_.erase(found);
  changes_.insert_or_assign(std::string(key), Entry(std::monostate{}));
}

bool Preferences::takeDamageNotice() {
  if (!damageNoticeDue_) return false;
  damageNoticeDue_ = false;
  damageNoticeGiven_ = true;
  return true;
}

void Preferences::applyChanges(Entries& entries) const {
  for (const auto& [key, change] : changes_) {
    if (!std::holds_alternative<std::monostate>(change))
      entries.insert_or_assign(key, change);
    else if (auto found = entries.find(key); found != entries.end())
      entries.erase(found);
  }
}

void Preferences::reload() {
  Entries stored;
  if (readStored(stored) == Stored::Unreadable) return;
  applyChanges(stored);
  entries_ = std::move(stored);
}

bool Preferences::save() {
  SaveLock lock(path_);
  Entries merged;
  // A file that cannot be read now (a folder in its place, no permission) gives nothing to
  // merge with: what this store knows is the best there is, and the write most likely fails
  // the same way anyway.
  std::string unreadable;
  const Stored stored = readStored(merged, &unreadable);
  // Writing over a damaged file that has no copy yet (a full disk refused it) would lose what
  // it still holds for good; it stays as it is until a copy can be made.
  if (stored == Stored::DamageNotKept) {
    eng::logError("Preferences not saved: " + path_ +
                  " is damaged and could not be kept aside first; the changes wait");
    return false;
  }
  if (stored == Stored::Unreadable) merged = entries_;
  applyChanges(merged);
  entries_ = merged;
  if (!write(merged)) return false;
  // Said once: the load (or the last save) already gave the same reason.
  if (!unreadable.empty() && unreadable != reportedUnreadable_)
    eng::logError("Preferences file " + path_ + " could not be read before saving (" + unreadable +
                  "); it was written from what this run knows");
  reportedUnreadable_.clear();
  changes_.clear();
  return true;
}

bool Preferences::write(const Entries& entries) {
  std::string text(kHeading);
  for (const auto& [key, entry] : entries) {
    text += std::holds_alternative<int32_t>(entry) ? "i\t" : "s\t";
    appendEscaped(text, key);
    text += '\t';
    if (const int32_t* number = std::get_if<int32_t>(&entry))
      text += std::to_string(*number);
    else
      appendEscaped(text, std::get<std::string>(entry));
    text += '\n';
  }
  WriteOutcome outcome = writeFileAtomic(path_, text);
  if (!outcome.ok()) {
    eng::logError("Cannot save preferences: " + outcome.message);
    return false;
  }
  return true;
}

Preferences::Stored Preferences::readStored(Entries& out, std::string* unreadableMessage) {
  out.clear();
  ReadOutcome file = readFile(path_);
  if (file.failure == ReadOutcome::Failure::Missing) return Stored::Missing;
  if (!file.ok()) {
    if (unreadableMessage) {
      *unreadableMessage = file.message;
    } else if (file.message != reportedUnreadable_) {
      eng::logError("Cannot read preferences, using what this run knows: " + file.message);
      reportedUnreadable_ = file.message;
    }
    return Stored::Unreadable;
  }

  int unreadable = 0;
  parse<Entries, Entry>(file.bytes, out, unreadable, lost_);
  // The writer never leaves an empty file, so an empty one lost its content.
  const bool damaged = unreadable > 0 || file.bytes.empty();
  if (!damaged) return Stored::Read;
  if (keptAnyDamage_ && file.bytes == lastKeptDamage_) return Stored::DamageKept;

  const std::string what = file.bytes.empty()
                               ? std::string("is empty")
                               : "has " + std::to_string(unreadable) +
                                     (unreadable == 1 ? " unreadable line" : " unreadable lines");
  SetAsideOutcome kept = setAside(path_, file.bytes, file.mode);
  if (!damageNoticeGiven_) damageNoticeDue_ = true;
  if (!kept.ok()) {
    eng::logError("Preferences file " + path_ + " " + what + "; it could not be kept aside (" +
                  kept.message + "); what could be read is used");
    return Stored::DamageNotKept;
  }
  damagedCopy_ = kept.copy;
  lastKeptDamage_ = file.bytes;
  keptAnyDamage_ = true;
  eng::logError("Preferences file " + path_ + " " + what + "; it is kept as " + kept.copy +
                " and what could be read is used");
  return Stored::DamageKept;
}

}  // namespace eng::storage
