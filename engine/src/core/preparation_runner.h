#pragma once
// Runs the heavy part of a scene's preparation jobs on the process's worker threads (see
// eng/parallel.h), as many at once as there are workers, and gives each job's hand-over step back
// to the game thread in job order. Nothing runs before start() (or the first take()), so a runner
// made ahead of time costs no thread. Where no thread can be had (a browser build without
// threads), take() runs the work itself.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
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

  // Hands the jobs to the workers; once only, later calls do nothing.
  void start();
  size_t size() const;
  const PreparationJob& job(size_t i) const;
  // Job i's outcome once its work is done, waiting for it until `deadline` at most (not ready
  // when a worker is still at it by then). Starts the runner if it has not started.
  using Clock = std::chrono::steady_clock;
  Outcome take(size_t i, Clock::time_point deadline = Clock::time_point::max());

 private:
  struct State;
  static Outcome runWork(const PreparationJob& job);
  static void workLoop(State& s);

  std::shared_ptr<State> state_;  // shared with the workers' tasks
};

}  // namespace eng::detail
