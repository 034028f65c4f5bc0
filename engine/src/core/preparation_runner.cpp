/*
 * Runs the jobs' work on worker threads and stores each outcome under its job's index, so take can
 * return them in job order whatever order they finish in. start queues at most one workLoop per
 * worker, and each loop claims the next free job until none is left or the runner is stopping.
 * Without workers, take does the work on the calling thread.
 */
#include "preparation_runner.h"

#include <algorithm>

#include "eng/parallel.h"

namespace eng::detail {

struct PreparationRunner::State {
  std::vector<PreparationJob> jobs;
  std::vector<Outcome> outcomes;
  size_t next = 0;     // the first job no worker has taken
  int active = 0;      // workers inside workLoop
  bool started = false;
  bool inline_ = false;  // no worker to be had: take() does the work
  bool stopping = false;
  std::mutex mutex;
  std::condition_variable done;
};

PreparationRunner::PreparationRunner(std::vector<PreparationJob> jobs)
    : state_(std::make_shared<State>()) {
  // Must come before the move, which leaves jobs without its size.
  state_->outcomes.resize(jobs.size());
  state_->jobs = std::move(jobs);
}

PreparationRunner::~PreparationRunner() {
  std::unique_lock lock(state_->mutex);
  state_->stopping = true;
  // Waits only for loops already running. One still queued finds stopping set when it begins and
  // returns; its shared hold on the state keeps that valid after the runner is gone.
  state_->done.wait(lock, [&] { return state_->active == 0; });
}

void PreparationRunner::start() {
  State& s = *state_;
  size_t wanted;
  {
    std::lock_guard lock(s.mutex);
    if (s.started) return;
    s.started = true;
    wanted = std::min(workerCount(), s.jobs.size());
    if (wanted == 0) s.inline_ = true;
  }
  size_t queued = 0;
  // If a later submission is refused, the loops already queued still work through all the jobs.
  for (; queued < wanted; ++queued)
    if (!submitToWorkers([state = state_] { workLoop(*state); })) break;
  if (queued == 0) {
    std::lock_guard lock(s.mutex);
    s.inline_ = true;
  }
}

size_t PreparationRunner::size() const {
  return state_->jobs.size();
}

const PreparationJob& PreparationRunner::job(size_t i) const {
  return state_->jobs[i];
}

PreparationRunner::Outcome PreparationRunner::runWork(const PreparationJob& job) {
  Outcome o;
  o.ready = true;
  try {
    if (job.work) o.handOver = job.work();
  } catch (const std::exception& e) {
    o.failed = true;
    o.what = e.what();
  } catch (...) {
    o.failed = true;
  }
  return o;
}

void PreparationRunner::workLoop(State& s) {
  std::unique_lock lock(s.mutex);
  if (s.stopping) return;
  ++s.active;
  while (!s.stopping && s.next < s.jobs.size()) {
    size_t i = s.next++;
    // Unlocked while the work runs, so other workers can claim jobs and take can time out.
    lock.unlock();
    Outcome o = runWork(s.jobs[i]);
    lock.lock();
    s.outcomes[i] = std::move(o);
    s.done.notify_all();
  }
  --s.active;
  s.done.notify_all();
}

PreparationRunner::Outcome PreparationRunner::take(size_t i, Clock::time_point deadline) {
  start();
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  if (s.inline_) {
    lock.unlock();
    // The deadline does not apply here: the work runs to its end before take returns.
    return runWork(s.jobs[i]);
  }
  auto ready = [&] { return s.outcomes[i].ready; };
  if (deadline == Clock::time_point::max())
    s.done.wait(lock, ready);
  else
    s.done.wait_until(lock, deadline, ready);
  // The job keeps its place and can be asked for again.
  if (!s.outcomes[i].ready) return {};
  return std::move(s.outcomes[i]);
}

}  // namespace eng::detail
