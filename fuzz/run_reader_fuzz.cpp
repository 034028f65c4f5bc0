// Feeds arbitrary bytes to the run reader. Beyond not crashing, every input it accepts must
// write back to a file that reads as the same run, and a refusal must say why in one line.
//
// With VANTOREL_RUN_SEEDS=<folder> in the environment it writes a few runs made by the game's
// writer into that folder, as a starting corpus, and exits.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "game/replay/RunFile.h"

namespace {

// The content id the seeds carry and the reader expects.
constexpr uint64_t kContent = 0x0123456789abcdefull;

void writeSeeds(const std::string& folder) {
  RunRecord empty;
  empty.contentId = kContent;
  RunRecord busy = empty;
  busy.seed = 99;
  busy.plane = 9;
  busy.projectile = 4;
  busy.background = 4;
  busy.time = 41.5;
  busy.fixedTime = 41.48;
  busy.unscaledTime = 50;
  busy.accumulator = 0.01;
  float zero = 0;
  int32_t zeroBits;
  std::memcpy(&zeroBits, &zero, 4);
  for (uint32_t f = 0; f < 200; ++f)
    busy.events.push_back({f * 7, RunEvent::Kind(f % 3),
                           f % 3 == 0   ? int32_t(f % 33) - 16
                           : f % 3 == 1 ? int32_t(f % 16)
                                        : zeroBits});
  busy.frames = 1500;
  busy.score = 120;
  busy.stars = 30;
  busy.level = 5;
  std::ofstream(folder + "/empty", std::ios::binary) << encodeRun(empty);
  std::ofstream(folder + "/busy", std::ios::binary) << encodeRun(busy);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* folder = std::getenv("VANTOREL_RUN_SEEDS")) {
    writeSeeds(folder);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // A real run's content id is whatever its build had: read with the id the input claims, so the
  // fuzzer gets past that check, and with the seeds' id.
  // (after a one-byte version and a length of one or two bytes).
  uint64_t claimed[2] = {0, 0};
  for (size_t at = 6; at <= 7; ++at)
    for (size_t i = 0; i < 8 && at + i < size; ++i)
      claimed[at - 6] |= uint64_t(data[at + i]) << (8 * i);
  for (uint64_t id : {kContent, claimed[0], claimed[1]}) {
    RunReadResult r = decodeRun(bytes, id);
    if (!r.run) {
      if (r.refusal == RunRefusal::None || r.why.empty() || r.why.find('\n') != std::string::npos)
        std::abort();
      continue;
    }
    RunReadResult again = decodeRun(encodeRun(*r.run), id);
    if (!again.run || !(*again.run == *r.run)) std::abort();
  }
  return 0;
}
