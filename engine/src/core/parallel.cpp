#include "eng/parallel.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace eng {

void runSideBySide(size_t count, const std::function<void(size_t)>& job) {
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < count;) job(i);
  };
  std::vector<std::thread> helpers;
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
  unsigned cores = std::thread::hardware_concurrency();
  size_t wanted = std::min<size_t>(cores > 1 ? cores - 1 : 0, count > 0 ? count - 1 : 0);
  try {
    while (helpers.size() < wanted) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads to be had: the ones running and this one share the rest.
  }
#endif
  work();
  for (auto& t : helpers) t.join();
}

}  // namespace eng
