// Replays run files one by one, then all at once on threads of one process (twice each, in
// different orders), and checks that every replay gives the same verdict, figures and state
// hashes as it gave alone: the game's class-wide state is per thread, so games on different
// threads do not disturb each other.
// Usage: parallel_verify RUN...
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/RunVerifier.h"
#include "eng/log.h"

namespace {

struct Figures {
  VerifyReport::Verdict verdict;
  int32_t score, stars, level;
  uint32_t frames;
  std::vector<uint32_t> hashes;
  bool operator==(const Figures&) const = default;
};

Figures figuresOf(const std::string& bytes) {
  const VerifyReport r = verifyRunBytes(bytes);
  return {r.verdict, r.score, r.stars, r.level, r.frames, r.secondHashes};
}

}  // namespace

int main(int argc, char** argv) {
  eng::setLogToStderr(false);
  std::vector<std::string> runs;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    runs.push_back(bytes.str());
  }
  if (runs.size() < 2) {
    std::fprintf(stderr, "usage: parallel_verify RUN RUN...\n");
    return 2;
  }
  std::vector<Figures> alone;
  for (const auto& r : runs) alone.push_back(figuresOf(r));

  // Each thread replays every run, starting from a different one, so different runs are always
  // being replayed side by side.
  const size_t n = runs.size();
  std::vector<std::vector<Figures>> together(n, std::vector<Figures>(n));
  std::vector<std::thread> threads;
  for (size_t t = 0; t < n; ++t)
    threads.emplace_back([&, t] {
      eng::setLogToStderr(false);
      for (size_t k = 0; k < n; ++k) together[t][(t + k) % n] = figuresOf(runs[(t + k) % n]);
    });
  for (auto& th : threads) th.join();

  int failures = 0;
  for (size_t i = 0; i < n; ++i) {
    if (alone[i].verdict != VerifyReport::Verdict::Reproduces) {
      std::printf("FAIL %s does not reproduce alone\n", argv[i + 1]);
      ++failures;
    }
    for (size_t t = 0; t < n; ++t)
      if (!(together[t][i] == alone[i])) {
        std::printf("FAIL %s on thread %zu: score %d (alone %d), %zu hashes (alone %zu)\n", argv[i + 1], t,
                    together[t][i].score, alone[i].score, together[t][i].hashes.size(), alone[i].hashes.size());
        ++failures;
      }
    std::printf("%s: score=%d stars=%d level=%d frames=%u, the same on %zu threads at once\n", argv[i + 1],
                alone[i].score, alone[i].stars, alone[i].level, alone[i].frames, n);
  }
  std::printf("%d failed\n", failures);
  return failures ? 1 : 0;
}
