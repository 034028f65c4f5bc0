#include "eng/storage/generated_cache.h"

#include <cstdio>
#include <cstring>

#include "eng/storage/files.h"
#include "eng/storage/folders.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// A page's cache folder lives in memory and is gone at the next visit, so the browser keeps
// generated content in IndexedDB instead, through the page's content store (page.js): read in
// before the program starts, each entry handed over once, new ones written back after the frame.
// Without a store every entry reads as absent. The store hears the generator's key with each
// name, so that it can drop the entries an older build made.
EM_JS(int, contentSize, (const char* name, const char* key), {
  var store = Module['vantorelContent'];
  return store ? store.size(UTF8ToString(name), UTF8ToString(key)) : -1;
});
EM_JS(void, contentTake, (const char* name, char* into), {
  var bytes = Module['vantorelContent'].take(UTF8ToString(name));
  HEAPU8.set(bytes, into);
});
EM_JS(void, contentPut, (const char* name, const char* bytes, size_t size), {
  var store = Module['vantorelContent'];
  if (store) store.put(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
#endif

namespace eng::storage {
namespace {

constexpr char kMagic[8] = {'V', 'T', 'G', 'E', 'N', '0', '0', '1'};
// magic, key, payload size, payload checksum
constexpr size_t kHeader = sizeof(kMagic) + 3 * sizeof(uint64_t);

void put(std::string& out, uint64_t v) {
  char b[8];
  for (int i = 0; i < 8; ++i) b[i] = char(uint8_t(v >> (8 * i)));
  out.append(b, 8);
}

uint64_t get(const char* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= uint64_t(uint8_t(p[i])) << (8 * i);
  return v;
}

std::string pathOf(const std::string& name) {
  return cacheDirectory() + "/" + name + ".gen";
}

}  // namespace

uint64_t checksum(std::string_view bytes) {
  // Eight bytes at a time through a multiply-and-fold step; the tail a byte at a time.
  uint64_t h = 0x9e3779b97f4a7c15ull ^ bytes.size();
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, bytes.data() + i, 8);
    h = (h ^ w) * 0xff51afd7ed558ccdull;
    h ^= h >> 29;
  }
  for (; i < bytes.size(); ++i) h = (h ^ uint8_t(bytes[i])) * 0x100000001b3ull;
  h ^= h >> 33;
  return h;
}

namespace {

#ifdef __EMSCRIPTEN__
ReadOutcome readStored(const std::string& name, uint64_t key) {
  ReadOutcome r;
  // As the entries' headers hold it: eight bytes, lowest first, in hexadecimal.
  char hex[17];
  for (int i = 0; i < 8; ++i) std::snprintf(hex + 2 * i, 3, "%02x", unsigned(uint8_t(key >> (8 * i))));
  const int size = contentSize(name.c_str(), hex);
  if (size < 0) {
    r.failure = ReadOutcome::Failure::Missing;
    return r;
  }
  r.bytes.resize(size_t(size));
  contentTake(name.c_str(), r.bytes.data());
  return r;
}

WriteOutcome writeStored(const std::string& name, std::string_view bytes) {
  contentPut(name.c_str(), bytes.data(), bytes.size());
  return {};
}
#else
ReadOutcome readStored(const std::string& name, uint64_t) {
  return readFile(pathOf(name));
}

WriteOutcome writeStored(const std::string& name, std::string_view bytes) {
  return writeFileAtomic(pathOf(name), bytes);
}
#endif

}  // namespace

std::optional<std::string> loadGenerated(const std::string& name, uint64_t key) {
  ReadOutcome r = readStored(name, key);
  if (!r.ok() || r.bytes.size() < kHeader) return std::nullopt;
  const char* p = r.bytes.data();
  if (std::memcmp(p, kMagic, sizeof(kMagic)) != 0) return std::nullopt;
  p += sizeof(kMagic);
  uint64_t storedKey = get(p), size = get(p + 8), sum = get(p + 16);
  if (storedKey != key || size != r.bytes.size() - kHeader) return std::nullopt;
  std::string_view payload(r.bytes.data() + kHeader, size_t(size));
  if (checksum(payload) != sum) return std::nullopt;
  r.bytes.erase(0, kHeader);
  return std::move(r.bytes);
}

WriteOutcome storeGenerated(const std::string& name, uint64_t key, std::string_view bytes) {
  std::string file;
  file.reserve(kHeader + bytes.size());
  file.append(kMagic, sizeof(kMagic));
  put(file, key);
  put(file, bytes.size());
  put(file, checksum(bytes));
  file.append(bytes);
  return writeStored(name, file);
}

}  // namespace eng::storage
