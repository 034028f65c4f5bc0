#include "eng/storage/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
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

// "saves/a.txt" gives "saves", "/a.txt" gives "/", and a bare "a.txt" gives ".", so the result can
// be opened as a folder in each case.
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
    // write may take only part of the bytes, so the loop goes on with the rest; after an
    // interrupted call nothing was taken and the same bytes are tried again.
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
    // For "saves/a.txt" the prefix is "a.txt.new": "a.txt.new4242" passes and names process 4242,
    // while a bare "a.txt.new" names nobody and is left alone.
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
    std::string_view digits = name.substr(prefix.size());
    // At most nine digits, so the number fits both stol and a 32-bit process id.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
      continue;
    const pid_t writer = pid_t(std::stol(std::string(digits)));
    if (writer == ::getpid() || writer <= 0) continue;
    // Signal 0 delivers nothing and only asks whether the process exists. Any error but ESRCH,
    // such as a lack of permission, means it may be running, so its file stays.
    if (::kill(writer, 0) != 0 && errno == ESRCH) ::unlink((folder + "/" + std::string(name)).c_str());
  }
  ::closedir(dir);
#else
  (void)path;
#endif
}

// A new file of our own: never one already there, never through a link, so a name planted in
// the folder (a link to some other file of the player's) cannot take the bytes.
constexpr int kNewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

// The copy's name: the file's own, ".damaged-" and the time in UTC, then a counter when a copy
// was already kept in that second.
std::string damagedName(const std::string& path, int attempt) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  std::string name = path + ".damaged-" + stamp;
  if (attempt > 0) name += "-" + std::to_string(attempt + 1);
  return name;
}

}  // namespace

WriteOutcome writeFileAtomic(const std::string& path, std::string_view bytes) {
  // The process id keeps two running copies of the game from writing into the same new file.
  std::string fresh = path + ".new" + std::to_string(::getpid());
  int fd = ::open(fresh.c_str(), kNewFileFlags, 0666);
  // The name is taken: a game with this process number was killed while writing, or something
  // was planted there. Only the name goes (a link, not what it points at), then a file is made.
  if (fd < 0 && errno == EEXIST && ::unlink(fresh.c_str()) == 0)
    fd = ::open(fresh.c_str(), kNewFileFlags, 0666);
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

namespace {
std::string& notLastingReason() {
  thread_local std::string reason;
  return reason;
}
}  // namespace

void setNotLasting(std::string reason) {
  notLastingReason() = std::move(reason);
}

const std::string& notLasting() {
  return notLastingReason();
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
    // Entries are queued with rising counts, so the settled ones are at the front: with writes 3,
    // 4 and 6 waiting and upTo at 4, the first two leave and 6 stays.
    while (!waiting.empty() && waiting.front().write <= upTo) {
      done.push_back(std::move(waiting.front()));
      waiting.pop_front();
    }
    for (Waiting& w : done)
      if (w.kept) w.kept();
    return;
  }
  // The calls are gathered first, with copies of the handlers: one that calls whenKept would grow
  // the queue, and that invalidates the iterators of the loop over it.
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
  // Not blocking: a FIFO put where a file should be would otherwise wait for a writer for ever
  // when it is opened, before anything could look at what it is.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    int error = errno;
    outcome.failure =
        error == ENOENT ? ReadOutcome::Failure::Missing : ReadOutcome::Failure::Unreadable;
    outcome.message = systemMessage("Cannot open " + path, error);
    return outcome;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    outcome.failure = ReadOutcome::Failure::Unreadable;
    outcome.message = systemMessage("Cannot read " + path, errno);
    ::close(fd);
    return outcome;
  }
  if (!S_ISREG(info.st_mode)) {
    outcome.failure = ReadOutcome::Failure::Unreadable;
    outcome.message = "Cannot read " + path + ": it is not a regular file";
    ::close(fd);
    return outcome;
  }
  outcome.mode = unsigned(info.st_mode & 0777);
  outcome.bytes.reserve(size_t(info.st_size));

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

SetAsideOutcome setAside(const std::string& path, std::string_view bytes, unsigned mode) {
  SetAsideOutcome outcome;
  std::string copy;
  int fd = -1;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    copy = damagedName(path, attempt);
    // Private while it is written; the original's bits once it is whole.
    fd = ::open(copy.c_str(), kNewFileFlags, 0600);
    if (fd >= 0 || errno != EEXIST) break;
  }
  if (fd < 0) {
    outcome.message = systemMessage("Cannot create " + copy, errno);
    return outcome;
  }
  int error = 0;
  std::string failed;
  if (!writeAll(fd, bytes, error))
    failed = "Cannot write " + copy;
  else if (::fsync(fd) != 0 && errno != EINVAL)
    error = errno, failed = "Cannot flush " + copy;
  else if (::fchmod(fd, mode_t(mode & 0777)) != 0)
    error = errno, failed = "Cannot set the permissions of " + copy;
  if (::close(fd) != 0 && failed.empty()) error = errno, failed = "Cannot close " + copy;
  if (!failed.empty()) {
    ::unlink(copy.c_str());
    outcome.message = systemMessage(failed, error);
    return outcome;
  }
  syncFolder(folderOf(path));
  outcome.copy = copy;
  return outcome;
}

}  // namespace eng::storage
