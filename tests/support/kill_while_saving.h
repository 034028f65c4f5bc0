#pragma once
// A writer killed at a random moment in the middle of its saves, for the tests that a file on disk
// is always whole after a crash. VANTOREL_KILL_ROUNDS sets how many kills a test makes
// (scripts/kill-test asks for many more than a test run can afford).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>

namespace test_support {

inline int killRounds() {
  const char* asked = std::getenv("VANTOREL_KILL_ROUNDS");
  return asked ? std::clamp(std::atoi(asked), 1, 20000) : 40;
}

// A child saves numbers round * 100000, round * 100000 + 1, … (save returns false to stop); it is
// killed a random moment after its first save of the round has finished, and reaped. Every save
// of a round is thus newer than every save of the rounds before.
inline void killWhileSaving(int round, std::mt19937& random,
                            const std::function<bool(int32_t)>& save) {
  std::uniform_int_distribution<int> delayMicros(0, 1500);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    for (int32_t n = round * 100000; n < round * 100000 + 50000; ++n) {
      if (!save(n) || write(ready[1], "s", 1) != 1) break;
    }
    _exit(0);
  }
  close(ready[1]);
  // Wait for the first save of this round, then kill somewhere in the saves that follow.
  char first = 0;
  ASSERT_EQ(read(ready[0], &first, 1), 1);
  std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(ready[0]);
}

}  // namespace test_support
