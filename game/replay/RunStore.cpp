#include "game/replay/RunStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "RunContentKey.h"
#include "eng/log.h"
#include "eng/storage/files.h"
#include "eng/storage/folders.h"

namespace {

// Beside the damaged file, as "<file>.damaged-<UTC time>[-n]", made exclusively (never over
// another copy) with the original's permissions. The copy's name, or empty with `failure` set.
std::string setAside(const std::string& path, const std::string& bytes, std::string& failure) {
  struct stat info {};
  const mode_t mode = ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0600;
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string name = path + ".damaged-" + stamp;
    if (attempt > 0) name += "-" + std::to_string(attempt + 1);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      failure = std::strerror(errno);
      return {};
    }
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += size_t(n);
    }
    const bool whole = done == bytes.size() && (::fsync(fd) == 0 || errno == EINVAL);
    if (!whole) failure = std::strerror(errno);
    ::close(fd);
    if (!whole) {
      ::unlink(name.c_str());
      return {};
    }
    return name;
  }
  failure = "every name is taken";
  return {};
}

}  // namespace

uint64_t RunStore::contentId() {
  return kRunContentKey;
}

std::string RunStore::pathOf(const char* name) {
  return eng::storage::dataDirectory() + "/" + name;
}

bool RunStore::beats(const RunRecord& candidate, const RunRecord& best) {
  return candidate.score > best.score;
}

RunStore::FileBytes RunStore::readBytes(const std::string& path) {
  FileBytes out;
  auto refuse = [&](RunRefusal r, std::string why) {
    out.bytes.clear();
    out.refusal = r;
    out.why = std::move(why);
    return out;
  };
  // Without O_NONBLOCK, opening a pipe nobody writes to waits for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) return refuse(RunRefusal::Missing, "no such file");
    return refuse(RunRefusal::NotAFile, std::string("cannot be read (") + std::strerror(error) + ")");
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return refuse(RunRefusal::NotAFile, "not a file (a folder, a device or a pipe)");
  }
  if (uint64_t(info.st_size) > RunRecord::kMostBytes) {
    ::close(fd);
    return refuse(RunRefusal::TooLarge, "larger than any run (more than " +
                                            std::to_string(RunRecord::kMostBytes >> 20) + " MiB)");
  }
  // The file may grow while it is read: never more than the cap and one byte, to tell.
  out.bytes.resize(size_t(info.st_size) + 1);
  size_t got = 0;
  for (;;) {
    if (got == out.bytes.size()) {
      if (out.bytes.size() > RunRecord::kMostBytes) break;
      out.bytes.resize(std::min(out.bytes.size() * 2, RunRecord::kMostBytes + 1));
    }
    const ssize_t n = ::read(fd, out.bytes.data() + got, out.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return refuse(RunRefusal::NotAFile, std::string("cannot be read (") + std::strerror(error) + ")");
    }
    if (n == 0) break;
    got += size_t(n);
  }
  ::close(fd);
  if (got > RunRecord::kMostBytes)
    return refuse(RunRefusal::TooLarge, "larger than any run (more than " +
                                            std::to_string(RunRecord::kMostBytes >> 20) + " MiB)");
  out.bytes.resize(got);
  return out;
}

RunReadResult RunStore::read(const std::string& path) {
  FileBytes file = readBytes(path);
  if (!file.ok()) {
    RunReadResult out;
    out.refusal = file.refusal;
    out.why = std::move(file.why);
    return out;
  }
  return decodeRun(file.bytes, contentId());
}

bool RunStore::write(const std::string& path, const RunRecord& run) {
  eng::storage::WriteOutcome w = eng::storage::writeFileAtomic(path, encodeRun(run));
  if (!w.ok()) eng::logError("Could not keep the run in " + path + ": " + w.message);
  return w.ok();
}

bool RunStore::keep(const RunRecord& run) {
  bool ok = write(pathOf(kLastRun), run);
  const std::string bestPath = pathOf(kBestRun);
  FileBytes file = readBytes(bestPath);
  if (file.refusal == RunRefusal::Missing) return write(bestPath, run) && ok;
  if (file.ok()) {
    const RunReadResult best = decodeRun(file.bytes, contentId());
    if (best.run) return beats(run, *best.run) ? write(bestPath, run) && ok : ok;
    // A best run no longer read (damaged, or of another build or version) is kept aside whole
    // before a new one takes its name.
    std::string failure;
    const std::string copy = setAside(bestPath, file.bytes, failure);
    if (copy.empty()) {
      eng::logError("The best run " + bestPath + " cannot be read (" + best.why +
                    ") and could not be kept aside (" + failure + "); it stays as it is");
      return false;
    }
    eng::logError("The best run " + bestPath + " cannot be read (" + best.why + "); it is kept as " +
                  copy);
    return write(bestPath, run) && ok;
  }
  // Something that is not a run file holds the name, or it cannot be read: it is left alone.
  eng::logError("The best run " + bestPath + " " + file.why + "; it is left as it is");
  return false;
}
