// Side-by-side jobs share one pool of workers: calls made at once, and calls inside jobs, all
// finish and never use more threads than the pool holds plus the threads that called.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "eng/parallel.h"

namespace {

TEST(SideBySide, CallsAtOnceAndInsideJobsShareThePoolAndAllFinish) {
  std::mutex mutex;
  std::set<std::thread::id> seen;
  std::atomic<int> done{0};
  auto note = [&] {
    std::lock_guard lock(mutex);
    seen.insert(std::this_thread::get_id());
  };
  constexpr int kCallers = 4, kOuter = 8, kInner = 16;
  std::vector<std::thread> callers;
  for (int c = 0; c < kCallers; ++c)
    callers.emplace_back([&] {
      eng::runSideBySide(kOuter, [&](size_t) {
        note();
        eng::runSideBySide(kInner, [&](size_t) {
          note();
          ++done;
        });
      });
    });
  for (auto& t : callers) t.join();
  EXPECT_EQ(done, kCallers * kOuter * kInner);
  EXPECT_LE(seen.size(), eng::detail::workerCount() + kCallers);
}

TEST(SideBySide, AJobThatThrowsIsRethrownOnceTheOthersAreDone) {
  std::atomic<int> ran{0};
  EXPECT_THROW(eng::runSideBySide(32,
                                  [&](size_t i) {
                                    if (i == 3) throw std::runtime_error("broken picture");
                                    ++ran;
                                  }),
               std::runtime_error);
  EXPECT_EQ(ran, 31);
}

}  // namespace
