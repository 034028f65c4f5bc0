// Loaded with LD_PRELOAD: every write into a file whose path holds the text in
// VANTOREL_FULL_DISK_FOR fails with ENOSPC after its first byte, as on a disk that fills up while
// the file is written. Other writes go through untouched.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using WriteFn = ssize_t (*)(int, const void*, size_t);

bool onTheFullDisk(int fd) {
  static const char* wanted = std::getenv("VANTOREL_FULL_DISK_FOR");
  if (!wanted || !*wanted) return false;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[4096];
  ssize_t n = ::readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  return std::strstr(path, wanted) != nullptr;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  static WriteFn real = reinterpret_cast<WriteFn>(dlsym(RTLD_NEXT, "write"));
  if (count > 0 && onTheFullDisk(fd)) {
    // The first byte fits, then the disk is full.
    if (::lseek(fd, 0, SEEK_CUR) == 0) return real(fd, bytes, 1);
    errno = ENOSPC;
    return -1;
  }
  return real(fd, bytes, count);
}
