/*
 * Keeps a list of runs in memory and mirrors it to one file, rewritten whole after each change.
 * The constructor loads the file through decode(); add() and remove() alter the list and then
 * save() it through encode(). Each entry is known by a hash of its run, which serves both to spot
 * a repeat and to check the bytes on loading. New entries go to the end, so the front is the
 * oldest.
 */
#include "game/services/BoardQueue.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

#include "eng/log.h"
#include "eng/services.h"
#include "eng/storage/files.h"

namespace {

// decode() takes a file that does not begin with exactly this as damaged from the start, so
// changing it would set aside the queues players already have.
constexpr std::string_view kHeader = "vantorel board queue 1\n";
constexpr size_t kLongestName = 64;
// Besides refusing absurd sizes, the two limits keep the sum of lengths in decode() from wrapping
// around.
constexpr size_t kLongestRun = 4 << 20;

// The whole text must be digits: "12x" stops early and is refused, as is a number too large for
// size_t.
bool number(std::string_view text, size_t& out) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

BoardQueue::BoardQueue(std::string path) : path_(std::move(path)) {
  load();
}

std::string BoardQueue::fingerprint(std::string_view run) {
  // FNV-1a: the same run gives the same id in every build, so a run kept twice waits once.
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : run) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  char out[17];
  // Padded with zeros to 16 digits, the width decode() insists on; the 17th byte is the
  // terminator.
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

// Lengths stand ahead of the data, so a run may hold newlines or any other byte. A name "Ann" with
// a run of 5 bytes gives the id, " 3 5", a newline, the 8 bytes and a closing newline.
std::string BoardQueue::encode(const std::vector<Entry>& entries) {
  std::string out(kHeader);
  for (const Entry& e : entries) {
    out += e.id + " " + std::to_string(e.name.size()) + " " + std::to_string(e.run.size()) + "\n";
    out += e.name;
    out += e.run;
    out += '\n';
  }
  return out;
}

std::vector<BoardQueue::Entry> BoardQueue::decode(std::string_view bytes, bool& damaged) {
  std::vector<Entry> out;
  damaged = false;
  // An empty file is an empty queue, not damage.
  if (bytes.empty()) return out;
  if (bytes.substr(0, kHeader.size()) != kHeader) {
    damaged = true;
    return out;
  }
  bytes.remove_prefix(kHeader.size());
  while (!bytes.empty()) {
    const size_t eol = bytes.find('\n');
    const std::string_view line = bytes.substr(0, eol);
    const size_t a = line.find(' '), b = line.rfind(' ');
    size_t nameSize = 0, runSize = 0;
    // The order of these tests matters: the newline must exist before eol is used in sums, and the
    // remaining size is checked before the closing newline is read. Extra spaces in the line end
    // up in the middle number, which then fails.
    if (eol == std::string_view::npos || a != 16 || b == a ||
        !number(line.substr(a + 1, b - a - 1), nameSize) || !number(line.substr(b + 1), runSize) ||
        nameSize > kLongestName || runSize > kLongestRun ||
        bytes.size() - eol - 1 < nameSize + runSize + 1 || bytes[eol + 1 + nameSize + runSize] != '\n') {
      damaged = true;
      return out;
    }
    Entry e;
    e.id = std::string(line.substr(0, 16));
    e.name = std::string(bytes.substr(eol + 1, nameSize));
    e.run = std::string(bytes.substr(eol + 1 + nameSize, runSize));
    // An entry whose bytes are not the run it names was changed after it was written.
    if (fingerprint(e.run) != e.id) {
      damaged = true;
      return out;
    }
    out.push_back(std::move(e));
    // Steps past the line, the name, the run and both newlines, to where the next entry begins.
    bytes.remove_prefix(eol + 1 + nameSize + runSize + 1);
  }
  return out;
}

void BoardQueue::load() {
  eng::storage::ReadOutcome file = eng::storage::readFile(path_);
  if (!file.ok()) {
    if (file.failure != eng::storage::ReadOutcome::Failure::Missing)
      eng::logError("The runs waiting for the board cannot be read: " + file.message);
    return;
  }
  bool damaged = false;
  entries_ = decode(file.bytes, damaged);
  if (!damaged) return;
  const std::string aside = path_ + ".damaged-" + std::to_string(eng::WallClock::now());
  // The copy is made before save() below, which replaces the original with just the entries that
  // could be read.
  const bool kept = eng::storage::writeFileAtomic(aside, file.bytes).ok();
  eng::logError("The runs waiting for the board were damaged; " + std::to_string(entries_.size()) +
                " kept" + (kept ? ", the file kept as " + aside : std::string()));
  save();
}

// On failure the entries stay in memory, and the next change writes the full list again.
bool BoardQueue::save() {
  const eng::storage::WriteOutcome w = eng::storage::writeFileAtomic(path_, encode(entries_));
  if (!w.ok()) eng::logError("The runs waiting for the board could not be kept: " + w.message);
  return w.ok();
}

bool BoardQueue::add(std::string name, std::string run) {
  // Taken before the run is moved into its entry. The name plays no part, so the same run under
  // another name counts as a repeat and the first name stays.
  std::string id = fingerprint(run);
  for (const Entry& e : entries_)
    if (e.id == id) return false;
  if (entries_.size() >= kMostEntries) {
    eng::logError("Too many runs wait for the board; the oldest is given up");
    entries_.erase(entries_.begin());
  }
  entries_.push_back({std::move(id), std::move(name), std::move(run)});
  save();
  return true;
}

bool BoardQueue::remove(std::string_view id) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->id != id) continue;
    // Erasing invalidates the iterator, so the loop ends here; add() keeps ids unique, so there is
    // no second match to look for.
    entries_.erase(it);
    save();
    return true;
  }
  return false;
}
