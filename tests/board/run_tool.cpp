// Makes the files a hostile client would send, from a real run: one whose score was edited (and
// its checksum put right, so only a replay can tell), and one from a build with other content.
// Usage: run_tool score IN OUT DELTA | run_tool foreign IN OUT
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "game/replay/RunFile.h"
#include "game/replay/RunStore.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: run_tool score IN OUT DELTA | run_tool foreign IN OUT\n");
    return 2;
  }
  const std::string what = argv[1];
  std::ifstream in(argv[2], std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  RunReadResult read = decodeRun(bytes.str(), RunStore::contentId());
  if (!read.run) {
    std::fprintf(stderr, "run_tool: %s: %s\n", argv[2], read.why.c_str());
    return 1;
  }
  RunRecord run = *read.run;
  if (what == "score" && argc == 5)
    run.score += std::atoi(argv[4]);
  else if (what == "foreign")
    run.contentId ^= 0x5a5a;
  else
    return 2;
  std::ofstream(argv[3], std::ios::binary) << encodeRun(run);
  return 0;
}
