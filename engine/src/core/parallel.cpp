#include "eng/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace eng {
namespace detail {
namespace {

class WorkerPool {
 public:
  size_t size() {
    std::lock_guard lock(mutex_);
    return wanted();
  }

  bool submit(std::function<void()> task) {
    std::unique_lock lock(mutex_);
    startLocked();
    if (threads_.empty()) return false;
    tasks_.push_back(std::move(task));
    lock.unlock();
    ready_.notify_one();
    return true;
  }

 private:
  static size_t wanted() {
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    unsigned cores = std::thread::hardware_concurrency();
    // One core stays with the game thread, which keeps drawing frames meanwhile.
    return cores > 1 ? cores - 1 : 1;
#else
    return 0;
#endif
  }

  void startLocked() {
    if (started_) return;
    started_ = true;
    try {
      while (threads_.size() < wanted()) threads_.emplace_back([this] { loop(); });
    } catch (const std::system_error&) {
      // Fewer threads than asked for; with none, callers do the work themselves.
    }
  }

  void loop() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !tasks_.empty(); });
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::thread> threads_;
  bool started_ = false;
};

// Never destroyed: its threads wait for work until the process ends, and nothing queued outlives
// the engine objects that wait for their own tasks.
WorkerPool& pool() {
  static WorkerPool* p = new WorkerPool;
  return *p;
}

}  // namespace

size_t workerCount() {
  return pool().size();
}

bool submitToWorkers(std::function<void()> task) {
  return pool().submit(std::move(task));
}

}  // namespace detail

void runSideBySide(size_t count, const std::function<void(size_t)>& job) {
  if (count == 0) return;
  // Shared with the helpers: one that starts after the last job was taken finds nothing to do and
  // touches nothing of this call's but this.
  struct Shared {
    const std::function<void(size_t)>* job;
    size_t count;
    std::atomic<size_t> next{0};
    size_t done = 0;
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable finished;
  };
  auto shared = std::make_shared<Shared>();
  shared->job = &job;
  shared->count = count;
  auto work = [shared] {
    Shared& s = *shared;
    for (size_t i; (i = s.next.fetch_add(1)) < s.count;) {
      std::exception_ptr failed;
      try {
        (*s.job)(i);
      } catch (...) {
        failed = std::current_exception();
      }
      std::lock_guard lock(s.mutex);
      if (failed && !s.failure) s.failure = failed;
      if (++s.done == s.count) s.finished.notify_all();
    }
  };
  size_t helpers = std::min(detail::workerCount(), count - 1);
  for (size_t h = 0; h < helpers; ++h)
    if (!detail::submitToWorkers(work)) break;
  work();
  std::unique_lock lock(shared->mutex);
  shared->finished.wait(lock, [&] { return shared->done == shared->count; });
  if (shared->failure) std::rethrow_exception(shared->failure);
}

}  // namespace eng
