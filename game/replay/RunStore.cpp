/*
 * Reads, writes and ranks run files. A read passes through readBytes, which refuses an unusable
 * path with a reason before anything is decoded, and then decodeRun checks the bytes against this
 * build's content key. keep writes the last run first and only then deals with the best one, so a
 * failed last run does not stop a new best from being stored.
 */
#include "game/replay/RunStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "RunContentKey.h"
#include "eng/log.h"
#include "eng/storage/files.h"
#include "eng/storage/folders.h"

uint64_t RunStore::contentId() {
  return kRunContentKey;
}

std::string RunStore::pathOf(const char* name) {
  return eng::storage::dataDirectory() + "/" + name;
}

// Only a strictly higher score wins, so on a tie the earlier best stays.
bool RunStore::beats(const RunRecord& candidate, const RunRecord& best) {
  return candidate.score > best.score;
}

RunStore::FileBytes RunStore::readBytes(const std::string& path) {
  FileBytes out;
  // Drops whatever was read so far, so a refused result never carries partial bytes.
  auto refuse = [&](RunRefusal r, std::string why) {
    out.bytes.clear();
    out.refusal = r;
    out.why = std::move(why);
    return out;
  };
  // Without O_NONBLOCK, opening a pipe nobody writes to waits for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // Saved at once, because building the message may change errno.
    const int error = errno;
    if (error == ENOENT) return refuse(RunRefusal::Missing, "no such file");
    return refuse(RunRefusal::NotAFile, std::string("cannot be read (") + std::strerror(error) + ")");
  }
  struct stat info {};
  // Asks about the open descriptor, not the path, so the file checked is the one read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return refuse(RunRefusal::NotAFile, "not a file (a folder, a device or a pipe)");
  }
  out.mode = unsigned(info.st_mode & 0777);
  if (uint64_t(info.st_size) > RunRecord::kMostBytes) {
    ::close(fd);
    return refuse(RunRefusal::TooLarge, "larger than any run (more than " +
                                            std::to_string(RunRecord::kMostBytes >> 20) + " MiB)");
  }
  // The file may grow while it is read: never more than the cap and one byte, to tell.
  out.bytes.resize(size_t(info.st_size) + 1);
  size_t got = 0;
  for (;;) {
    // A full buffer means the file grew after fstat. It must grow too, since a read of zero bytes
    // returns 0 and would pass for the end. A file of 100 bytes gets 101, which leaves room for
    // the read that finds its end.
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
  // The write stands before ok so that it runs even when the last run could not be written; the
  // result is true only if both succeeded.
  if (file.refusal == RunRefusal::Missing) return write(bestPath, run) && ok;
  if (file.ok()) {
    const RunReadResult best = decodeRun(file.bytes, contentId());
    // With a best of 500, a run of 500 writes nothing here and the result is that of the last
    // run's write.
    if (best.run) return beats(run, *best.run) ? write(bestPath, run) && ok : ok;
    // A best run no longer read (damaged, or of another build or version) is kept aside whole
    // before a new one takes its name.
    const eng::storage::SetAsideOutcome aside =
        eng::storage::setAside(bestPath, file.bytes, file.mode);
    // Without a copy, writing the new best would destroy the old bytes, so the new run is not
    // stored as best.
    if (!aside.ok()) {
      eng::logError("The best run " + bestPath + " cannot be read (" + best.why +
                    ") and could not be kept aside (" + aside.message + "); it stays as it is");
      return false;
    }
    eng::logError("The best run " + bestPath + " cannot be read (" + best.why + "); it is kept as " +
                  aside.copy);
    return write(bestPath, run) && ok;
  }
  // Something that is not a run file holds the name, or it cannot be read: it is left alone.
  eng::logError("The best run " + bestPath + " " + file.why + "; it is left as it is");
  return false;
}
