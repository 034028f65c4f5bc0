#include "eng/storage/preferences.h"

#include <algorithm>
#include <charconv>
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

}  // namespace

Preferences::Preferences(std::string filePath) : path_(std::move(filePath)) {
  load();
}

Preferences& Preferences::shared() {
  static Preferences store(dataDirectory() + "/prefs.txt");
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
  entries_.insert_or_assign(std::string(key), Entry(value));
  dirty_ = true;
}

void Preferences::setString(std::string_view key, std::string_view value) {
  entries_.insert_or_assign(std::string(key), Entry(std::string(value)));
  dirty_ = true;
}

bool Preferences::hasKey(std::string_view key) const {
  return entries_.find(key) != entries_.end();
}

void Preferences::deleteKey(std::string_view key) {
  auto found = entries_.find(key);
  if (found == entries_.end()) return;
  entries_.erase(found);
  dirty_ = true;
}

bool Preferences::save() {
  std::string text(kHeading);
  for (const auto& [key, entry] : entries_) {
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
  dirty_ = false;
  return true;
}

void Preferences::load() {
  ReadOutcome file = readFile(path_);
  if (file.failure == ReadOutcome::Failure::Missing) return;
  if (!file.ok()) {
    eng::logError("Cannot read preferences, using defaults: " + file.message);
    return;
  }

  int unreadable = 0;
  std::string_view rest = file.bytes;
  std::string key, value;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    // Real carriage returns are escaped, so a bare one at the end came from an editor.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;

    size_t firstTab = line.find('\t');
    size_t secondTab =
        firstTab == std::string_view::npos ? firstTab : line.find('\t', firstTab + 1);
    bool readable = firstTab == 1 && secondTab != std::string_view::npos &&
                    line.find('\t', secondTab + 1) == std::string_view::npos &&
                    unescape(line.substr(2, secondTab - 2), key) &&
                    unescape(line.substr(secondTab + 1), value);
    if (readable && line.front() == 'i') {
      int32_t number = 0;
      auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), number);
      readable = error == std::errc() && stop == value.data() + value.size() && !value.empty();
      if (readable) entries_.insert_or_assign(key, Entry(number));
    } else if (readable && line.front() == 's') {
      entries_.insert_or_assign(key, Entry(value));
    } else {
      readable = false;
    }
    if (!readable) ++unreadable;
  }
  if (unreadable > 0)
    eng::logError("Preferences file " + path_ + " has " + std::to_string(unreadable) +
                  " unreadable entries; they read as defaults");
}

}  // namespace eng::storage
