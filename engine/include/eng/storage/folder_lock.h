#pragma once
// One game per data folder. Two games writing the same saves and preferences would each keep
// what they read at their start and undo the other's progress, so a game holds an exclusive
// lock on a file in its data folder for as long as it runs. The system drops the lock when the
// process ends, however it ends (a crash or SIGKILL included), so a folder is never left locked.
//
// The browser build takes no file lock: the page keeps one game per site through Web Locks.
#include <string>

namespace eng::storage {

class FolderLock {
 public:
  enum class State {
    Held,         // this process holds the folder
    HeldByOther,  // another running process holds it
    Unavailable,  // the lock file could not be made or locked (a read-only folder, say)
  };

  // The name of the lock file inside the data folder.
  static constexpr const char* kFileName = "vantorel.lock";

  // Tries once, without waiting. The lock file is left in place when the lock ends: removing it
  // would let a game that opened it just before lock a file nobody else sees.
  static FolderLock take(const std::string& folder);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  State state() const { return state_; }
  bool held() const { return state_ == State::Held; }
  const std::string& filePath() const { return path_; }
  // The process that holds the folder, as its lock file says; 0 when unknown.
  long holder() const { return holder_; }
  // Why the lock is Unavailable, in the system's words.
  const std::string& message() const { return message_; }

 private:
  FolderLock() = default;

  State state_ = State::Unavailable;
  int fd_ = -1;
  long holder_ = 0;
  std::string path_;
  std::string message_;
};

}  // namespace eng::storage
