#include "eng/storage/folder_lock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#if !defined(VANTOREL_WEB)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace eng::storage {

FolderLock FolderLock::take(const std::string& folder) {
  FolderLock lock;
  lock.path_ = folder + "/" + kFileName;
#if defined(VANTOREL_WEB)
  lock.state_ = State::Held;
#else
  // Close-on-exec: a program the game starts (the address opener, say) must not carry the lock
  // on after the game has ended.
  // Never through a link (one planted under this name would have the game write into whatever it
  // points at), and never waiting on a FIFO put in its place.
  lock.fd_ =
      ::open(lock.path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (lock.fd_ < 0) {
    const int error = errno;
    lock.message_ = std::string("cannot open ") + lock.path_ + ": " +
                    (error == ELOOP ? "it is a symbolic link" : std::strerror(error));
    return lock;
  }
  struct stat info {};
  if (::fstat(lock.fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    lock.message_ = std::string("cannot use ") + lock.path_ + ": it is not a regular file";
    ::close(lock.fd_);
    lock.fd_ = -1;
    return lock;
  }
  // Only a file that is the game's alone is written: a second name for another file (a hard
  // link) or someone else's file is locked but left as it is.
  const bool ours = info.st_nlink == 1 && info.st_uid == ::geteuid();
  // flock, not fcntl's record locks: those are per process and vanish when any descriptor of the
  // file is closed, and a second take() in the same process would succeed.
  int result;
  do result = ::flock(lock.fd_, LOCK_EX | LOCK_NB);
  while (result != 0 && errno == EINTR);
  if (result != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) {
      lock.state_ = State::HeldByOther;
      char text[32] = {};
      ssize_t got = ::pread(lock.fd_, text, sizeof text - 1, 0);
      if (got > 0) lock.holder_ = std::strtol(text, nullptr, 10);
    } else {
      lock.message_ = std::string("cannot lock ") + lock.path_ + ": " + std::strerror(error);
    }
    ::close(lock.fd_);
    lock.fd_ = -1;
    return lock;
  }
  lock.state_ = State::Held;
  lock.holder_ = long(::getpid());
  // The holder's process number, for the line a refused game writes; only informative.
  const std::string pid = std::to_string(lock.holder_) + "\n";
  if (ours && ::ftruncate(lock.fd_, 0) == 0) {
    ssize_t written = ::pwrite(lock.fd_, pid.data(), pid.size(), 0);
    (void)written;
  }
#endif
  return lock;
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : state_(other.state_),
      fd_(std::exchange(other.fd_, -1)),
      holder_(other.holder_),
      path_(std::move(other.path_)),
      message_(std::move(other.message_)) {
  other.state_ = State::Unavailable;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this == &other) return *this;
#if !defined(VANTOREL_WEB)
  if (fd_ >= 0) ::close(fd_);
#endif
  state_ = std::exchange(other.state_, State::Unavailable);
  fd_ = std::exchange(other.fd_, -1);
  holder_ = other.holder_;
  path_ = std::move(other.path_);
  message_ = std::move(other.message_);
  return *this;
}

FolderLock::~FolderLock() {
#if !defined(VANTOREL_WEB)
  if (fd_ >= 0) ::close(fd_);
#endif
  fd_ = -1;
}

}  // namespace eng::storage
