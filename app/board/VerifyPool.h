#pragma once
// Replays submitted runs on several cores, away from the request threads, a fixed number at a
// time. By default each worker is a process, a copy of the server made before it started any
// thread: a worker that overruns the wall-time cap (or dies) is killed and replaced, so one
// hostile run never holds a core or takes the server down. With Threads, the workers are threads
// of the server (a game's class-wide state is per thread): lighter, but a replay stuck inside
// one frame cannot be stopped, and a crash in a replay is the server's.
#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace board {

struct Verdict {
  enum Kind : uint8_t { Reproduces, Differs, Refused, OverBudget, Failed };
  Kind kind = Failed;
  int32_t score = 0, stars = 0, level = 0;
  uint32_t frames = 0;
  uint64_t seed = 0;
  double cpuSeconds = 0;  // processor time the replay took
  std::string why;
};

class VerifyPool {
 public:
  enum class Mode { Processes, Threads };
  // With Processes, forks the spawner (which forks each worker): call it before the process
  // starts any thread.
  VerifyPool(int workers, double maxSeconds, Mode mode = Mode::Processes);
  ~VerifyPool();
  VerifyPool(const VerifyPool&) = delete;
  VerifyPool& operator=(const VerifyPool&) = delete;

  // Waits for a free worker and replays the run there; any thread may call it.
  Verdict verify(std::string_view bytes);
  int workers() const { return int(mode_ == Mode::Threads ? threads_.size() : slots_.size()); }
  // Runs replayed so far, and the wall time the workers spent on them.
  struct Totals {
    uint64_t replays = 0;
    double seconds = 0;     // wall time, from handing the run over to the answer
    double cpuSeconds = 0;  // processor time of the replays themselves
  };
  Totals totals() const;

 private:
  struct Slot {
    pid_t pid = -1;
    int fd = -1;
  };
  Slot spawn();
  void retire(Slot& slot);
  Verdict verifyOnThread(std::string_view bytes);

  Mode mode_;
  // Threads: the runs waiting, and the threads that replay them.
  std::deque<std::function<void()>> jobs_;
  std::condition_variable jobReady_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;

  double maxSeconds_;
  int spawner_ = -1;  // socket to the spawner
  pid_t spawnerPid_ = -1;
  std::mutex spawnMutex_;
  mutable std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<Slot> slots_;
  std::vector<int> idle_;  // indices into slots_
  Totals totals_;
};

// The worker's side: replays one run in this process, bounded the same way (RunVerifier).
Verdict verifyHere(std::string_view bytes, double maxSeconds);

}  // namespace board
