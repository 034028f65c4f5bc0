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
// The new file is always made afresh (never opened through a link or over a file already there),
// so nothing planted under its name receives the bytes.
WriteOutcome writeFileAtomic(const std::string& path, std::string_view bytes);

// Called after every successful writeFileAtomic; the web build uses it to copy the in-memory
// file system to IndexedDB. An empty function removes the hook.
void setAfterWriteHook(std::function<void()> hook);

// Where the data folder is kept somewhere else after a write (the browser's IndexedDB), a write
// is kept only once that store is done, which the page reports later. Elsewhere a write is kept
// when writeFileAtomic returns.
void setKeptLater(bool later);
// Where nothing outlives the visit (a browser that gives the page no storage), the reason, which
// a save then tells the player instead of calling itself saved; empty where writes last.
void setNotLasting(std::string reason);
const std::string& notLasting();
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
  unsigned mode = 0;  // the file's permission bits, for a copy that must be no more open than it

  bool ok() const { return failure == Failure::None; }
};

// Reads the whole file at path. Only a regular file is read: anything else (a FIFO, a device, a
// socket, a folder) is Unreadable, and opening it never waits for a writer.
ReadOutcome readFile(const std::string& path);

struct SetAsideOutcome {
  std::string copy;     // where the bytes were kept; empty when they could not be
  std::string message;  // why not, in the system's words

  bool ok() const { return !copy.empty(); }
};

// Keeps the bytes that were read from path (a damaged file, before anything replaces it) beside
// it, as "<path>.damaged-<UTC time>", or "...-2", "-3" and so on when that name is taken. The copy
// is always a new file (never one already there, nor through a link) with the permission bits
// `mode` (ReadOutcome::mode of the file read), so a private file is not copied out readable by
// others; a copy cut short by a full disk is removed.
SetAsideOutcome setAside(const std::string& path, std::string_view bytes, unsigned mode);

}  // namespace eng::storage
