#pragma once
// Runs the heavy part of a scene's preparation jobs on worker threads, all of them at once as far
// as there are cores, and gives each job's hand-over step back to the game thread in job order.
// Where no thread can be had (a browser build without threads), take() runs the work itself.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "eng/engine.h"

namespace eng::detail {

class PreparationRunner {
 public:
  struct Outcome {
    bool ready = false;
    std::function<void()> handOver;
    bool failed = false;  // the work threw
    std::string what;     // the failure's message, when it had one
  };

  explicit PreparationRunner(std::vector<PreparationJob> jobs);
  // Work in progress is finished (never cut off) and work not started is dropped.
  ~PreparationRunner();
  PreparationRunner(const PreparationRunner&) = delete;
  PreparationRunner& operator=(const PreparationRunner&) = delete;

  size_t size() const { return jobs_.size(); }
  const PreparationJob& job(size_t i) const { return jobs_[i]; }
  // Job i's outcome once its work is done, waiting for it until `deadline` at most (not ready
  // when a worker is still at it by then).
  using Clock = std::chrono::steady_clock;
  Outcome take(size_t i, Clock::time_point deadline = Clock::time_point::max());

 private:
  static Outcome runWork(const PreparationJob& job);
  void workLoop();

  std::vector<PreparationJob> jobs_;
  std::vector<Outcome> outcomes_;
  std::vector<std::thread> workers_;
  std::atomic<size_t> next_{0};
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable done_;
};

}  // namespace eng::detail
