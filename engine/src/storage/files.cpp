#include "eng/storage/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace eng::storage {
namespace {

std::function<void()>& afterWriteHook() {
  thread_local std::function<void()> hook;
  return hook;
}

std::atomic<uint64_t> writes{0};

struct Waiting {
  uint64_t write;
  std::function<void()> kept;
  std::function<void(const std::string&)> notKept;
  bool told = false;  // notKept has run
};
struct KeptLater {
  bool on = false;
  std::deque<Waiting> waiting;
};
KeptLater& keptLater() {
  thread_local KeptLater k;
  return k;
}

std::string systemMessage(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool writeAll(int fd, std::string_view bytes, int& error) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    bytes.remove_prefix(size_t(written));
  }
  return true;
}

// The rename is only durable once the folder's entry is on disk too. Some file systems refuse
// to sync a folder; the file itself is already safe then, so that is not a failure.
void syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A game killed while writing leaves its new file behind, and nobody finishes it: once the
// process named in such a file is gone, the file is removed, so crashes do not pile files up.
void removeLeftovers(const std::string& path) {
#ifndef __EMSCRIPTEN__
  const std::string folder = folderOf(path);
  const size_t slash = path.rfind('/');
  const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".new";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
    std::string_view digits = name.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
      continue;
    const pid_t writer = pid_t(std::stol(std::string(digits)));
    if (writer == ::getpid() || writer <= 0) continue;
    if (::kill(writer, 0) != 0 && errno == ESRCH) ::unlink((folder + "/" + std::string(name)).c_str());
  }
  ::closedir(dir);
#else
  (void)path;
#endif
}

}  // namespace

WriteOutcome writeFileAtomic(const std::string& path, std::string_view bytes) {
  // The process id keeps two running copies of the game from writing into the same new file.
  std::string fresh = path + ".new" + std::to_string(::getpid());
  int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0)
    return {WriteOutcome::Failure::Create, systemMessage("Cannot create " + fresh, errno)};

  int error = 0;
  std::string failed;
  if (!writeAll(fd, bytes, error)) {
    failed = "Cannot write " + fresh;
  } else if (::fsync(fd) != 0) {
    error = errno;
    failed = "Cannot flush " + fresh;
  }
  if (::close(fd) != 0 && failed.empty()) {
    error = errno;
    failed = "Cannot close " + fresh;
  }
  if (failed.empty() && ::rename(fresh.c_str(), path.c_str()) != 0) {
    error = errno;
    failed = "Cannot replace " + path;
  }
  if (!failed.empty()) {
    ::unlink(fresh.c_str());
    return {WriteOutcome::Failure::Write, systemMessage(failed, error)};
  }

  syncFolder(folderOf(path));
  removeLeftovers(path);
  writes.fetch_add(1);
  if (afterWriteHook()) afterWriteHook()();
  return {};
}

void setAfterWriteHook(std::function<void()> hook) {
  afterWriteHook() = std::move(hook);
}

void setKeptLater(bool later) {
  keptLater().on = later;
}

uint64_t writeCount() {
  return writes.load();
}

void whenKept(std::function<void()> kept, std::function<void(const std::string&)> notKept) {
  if (!keptLater().on) {
    if (kept) kept();
    return;
  }
  keptLater().waiting.push_back({writeCount(), std::move(kept), std::move(notKept)});
}

void reportKept(uint64_t upTo, const std::string& reason) {
  std::deque<Waiting>& waiting = keptLater().waiting;
  if (reason.empty()) {
    // Taken out first: a handler may write again, which queues more.
    std::deque<Waiting> done;
    while (!waiting.empty() && waiting.front().write <= upTo) {
      done.push_back(std::move(waiting.front()));
      waiting.pop_front();
    }
    for (Waiting& w : done)
      if (w.kept) w.kept();
    return;
  }
  std::vector<std::function<void()>> tell;
  for (Waiting& w : waiting) {
    if (w.write > upTo || w.told) continue;
    w.told = true;
    if (w.notKept) tell.push_back([f = w.notKept, reason] { f(reason); });
  }
  for (auto& t : tell) t();
}

ReadOutcome readFile(const std::string& path) {
  ReadOutcome outcome;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    int error = errno;
    outcome.failure =
        error == ENOENT ? ReadOutcome::Failure::Missing : ReadOutcome::Failure::Unreadable;
    outcome.message = systemMessage("Cannot open " + path, error);
    return outcome;
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) outcome.bytes.reserve(size_t(info.st_size));

  char buffer[64 * 1024];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      outcome.failure = ReadOutcome::Failure::Unreadable;
      outcome.message = systemMessage("Cannot read " + path, errno);
      outcome.bytes.clear();
      break;
    }
    outcome.bytes.append(buffer, size_t(got));
  }
  ::close(fd);
  return outcome;
}

}  // namespace eng::storage
