#include "preparation_runner.h"

#include <algorithm>
#include <system_error>

namespace eng::detail {

PreparationRunner::PreparationRunner(std::vector<PreparationJob> jobs)
    : jobs_(std::move(jobs)), outcomes_(jobs_.size()) {
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
  unsigned cores = std::thread::hardware_concurrency();
  // One core stays with the game thread, which keeps drawing frames meanwhile.
  size_t wanted = std::min<size_t>(cores > 1 ? cores - 1 : 1, jobs_.size());
  try {
    while (workers_.size() < wanted) workers_.emplace_back([this] { workLoop(); });
  } catch (const std::system_error&) {
    // Fewer workers than asked for; with none, take() does the work.
  }
#endif
}

PreparationRunner::~PreparationRunner() {
  stopping_ = true;
  for (auto& w : workers_) w.join();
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

void PreparationRunner::workLoop() {
  for (size_t i; !stopping_ && (i = next_.fetch_add(1)) < jobs_.size();) {
    Outcome o = runWork(jobs_[i]);
    {
      std::lock_guard lock(mutex_);
      outcomes_[i] = std::move(o);
    }
    done_.notify_all();
  }
}

PreparationRunner::Outcome PreparationRunner::take(size_t i, Clock::time_point deadline) {
  if (workers_.empty()) return runWork(jobs_[i]);
  std::unique_lock lock(mutex_);
  auto ready = [&] { return outcomes_[i].ready; };
  if (deadline == Clock::time_point::max())
    done_.wait(lock, ready);
  else
    done_.wait_until(lock, deadline, ready);
  if (!outcomes_[i].ready) return {};
  return std::move(outcomes_[i]);
}

}  // namespace eng::detail
