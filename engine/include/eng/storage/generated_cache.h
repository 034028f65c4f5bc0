#pragma once
// Keeps what a slow, deterministic generator made (painted pictures, synthesised sounds) in the
// cache folder, so that the next run reads it instead of making it again. Each file carries the key
// of the generator that made it and a checksum of its bytes: a missing, damaged or stale file reads
// as absent, without a word in the log, and the caller makes the bytes afresh and stores them.
// A page keeps them in IndexedDB instead, through the page's content store: its cache folder
// lives in memory and would be gone at the next visit.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "eng/storage/files.h"

namespace eng::storage {

// The bytes stored under name by a generator with this key, or nothing.
std::optional<std::string> loadGenerated(const std::string& name, uint64_t key);
// The same bytes handed to `use` in place (mapped from the file where the system allows it), so
// reading them makes no copy; false when there are none or `use` turns them down. The view is
// valid only during the call.
bool useGenerated(const std::string& name, uint64_t key,
                  const std::function<bool(std::string_view)>& use);
// The same bytes mapped from the file for as long as the result lives, checked as useGenerated
// checks them. The mapping is the file's, not the process's private memory, and the pages read
// for the check are handed back at once (the system reads them again when they are used).
// Nothing where they are absent or files cannot be mapped (a page).
struct MappedGenerated {
  std::string_view bytes;
};
std::shared_ptr<const MappedGenerated> mapGenerated(const std::string& name, uint64_t key);
// Stores bytes under name for the generator with this key. Readers never see a half-written file.
// Nothing is logged, so it may run on any thread: the caller says what a failure means.
WriteOutcome storeGenerated(const std::string& name, uint64_t key, std::string_view bytes);

// A checksum of bytes, fast enough for tens of megabytes at start-up.
uint64_t checksum(std::string_view bytes);

}  // namespace eng::storage
