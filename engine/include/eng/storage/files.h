#pragma once
// Whole-file reads and crash-safe whole-file writes.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng::storage {

struct WriteOutcome {
  enum class Failure {
    None,
    Create,  // the new file could not be made; nothing was written
    Write,   // the new file was made but could not be completed and put in place
  };
  Failure failure = Failure::None;
  std::string message;  // the system's own text for the failure; empty on success

  bool ok() const { return failure == Failure::None; }
};

// Replaces the file at path with bytes so that, whatever happens meanwhile (a crash, a kill, a
// full disk), the path holds either the old content whole or the new content whole. The bytes go
// to a new file beside the old one, are flushed to the disk, and the new file then takes the old
// one's name in a single rename. On failure the new file is removed and the old one is untouched.
WriteOutcome writeFileAtomic(const std::string& path, std::string_view bytes);

// Called after every successful writeFileAtomic; the web build uses it to copy the in-memory
// file system to IndexedDB. An empty function removes the hook.
void setAfterWriteHook(std::function<void()> hook);

// Where the data folder is kept somewhere else after a write (the browser's IndexedDB), a write
// is kept only once that store is done, which the page reports later. Elsewhere a write is kept
// when writeFileAtomic returns.
void setKeptLater(bool later);
// The number of successful writeFileAtomic calls so far (any thread).
uint64_t writeCount();
// kept() runs once the last successful write is kept: at once, unless setKeptLater(true). When a
// store that took it fails, notKept(reason) runs (once); kept() may still follow when a later
// store takes it. Game thread only.
void whenKept(std::function<void()> kept, std::function<void(const std::string&)> notKept);
// The page's answer for a store that took every write up to number upTo: an empty reason when it
// was stored. Game thread only.
void reportKept(uint64_t upTo, const std::string& reason);

struct ReadOutcome {
  enum class Failure {
    None,
    Missing,     // nothing at the path
    Unreadable,  // something is there but could not be read (a folder, no permission, I/O error)
  };
  Failure failure = Failure::None;
  std::string bytes;
  std::string message;

  bool ok() const { return failure == Failure::None; }
};

// Reads the whole file at path.
ReadOutcome readFile(const std::string& path);

}  // namespace eng::storage
