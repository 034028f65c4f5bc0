#include "eng/storage/generated_cache.h"

#include <cstdio>
#include <cstring>
#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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
// Reading is done by mapping the file (useGenerated, mapGenerated).
WriteOutcome writeStored(const std::string& name, std::string_view bytes) {
  return writeFileAtomic(pathOf(name), bytes);
}
#endif

}  // namespace

namespace {
#ifndef __EMSCRIPTEN__
// A stored file opened for reading, or -1 when it is not a regular file: opening without blocking
// keeps a pipe left in its place from holding the start.
int openRegular(const std::string& path, struct stat& st) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}
#endif

// The payload of a stored file's bytes, or nothing when they are not one of this key's.
std::optional<std::string_view> payloadOf(std::string_view file, uint64_t key) {
  if (file.size() < kHeader) return std::nullopt;
  const char* p = file.data();
  if (std::memcmp(p, kMagic, sizeof(kMagic)) != 0) return std::nullopt;
  p += sizeof(kMagic);
  uint64_t storedKey = get(p), size = get(p + 8), sum = get(p + 16);
  if (storedKey != key || size != file.size() - kHeader) return std::nullopt;
  std::string_view payload(file.data() + kHeader, size_t(size));
  if (checksum(payload) != sum) return std::nullopt;
  return payload;
}
}  // namespace

std::optional<std::string> loadGenerated(const std::string& name, uint64_t key) {
  std::optional<std::string> out;
  useGenerated(name, key, [&](std::string_view payload) {
    out.emplace(payload);
    return true;
  });
  return out;
}

#ifndef __EMSCRIPTEN__
namespace {
// A stored file mapped whole, with the payload it holds for `key`; nothing when it is absent,
// not a regular file, or not one of this key's.
struct CheckedMapping {
  void* base;
  size_t length;
  std::string_view payload;
};
std::optional<CheckedMapping> mapChecked(const std::string& name, uint64_t key) {
  struct stat st {};
  int fd = openRegular(pathOf(name), st);
  if (fd < 0) return std::nullopt;
  void* m = MAP_FAILED;
  if (st.st_size > 0)
    m = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (m == MAP_FAILED) return std::nullopt;
  const size_t length = size_t(st.st_size);
  auto payload = payloadOf({static_cast<const char*>(m), length}, key);
  if (!payload) {
    munmap(m, length);
    return std::nullopt;
  }
  return CheckedMapping{m, length, *payload};
}
}  // namespace
#endif

bool useGenerated(const std::string& name, uint64_t key,
                  const std::function<bool(std::string_view)>& use) {
#ifndef __EMSCRIPTEN__
  // Mapped rather than read: the file's pages are the system's, so reading a picture costs no
  // private memory but the picture itself.
  auto mapped = mapChecked(name, key);
  if (!mapped) return false;
  const bool used = use(mapped->payload);
  munmap(mapped->base, mapped->length);
  return used;
#else
  ReadOutcome r = readStored(name, key);
  if (!r.ok()) return false;
  auto payload = payloadOf(r.bytes, key);
  return payload && use(*payload);
#endif
}

std::shared_ptr<const MappedGenerated> mapGenerated(const std::string& name, uint64_t key) {
#ifndef __EMSCRIPTEN__
  auto mapped = mapChecked(name, key);
  if (!mapped) return nullptr;
  void* m = mapped->base;
  const size_t length = mapped->length;
  // A later store replaces the file by renaming a new one over it, so these pages never change.
  madvise(m, length, MADV_DONTNEED);
  struct Mapping : MappedGenerated {
    void* base;
    size_t length;
    Mapping(std::string_view b, void* m, size_t n) : MappedGenerated{b}, base(m), length(n) {}
    ~Mapping() { munmap(base, length); }
  };
  return std::make_shared<Mapping>(mapped->payload, m, length);
#else
  (void)name;
  (void)key;
  return nullptr;
#endif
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
