// Feeds arbitrary bytes to the run reader, and plays back what it accepts. Beyond not crashing,
// every input it accepts must write back to a file that reads as the same run, a refusal must
// say why in one line, and a run played back (cut to the frame budget) must replay to its own
// last frame.
//
// Inputs are read as they are and, so that mutations get past the checksum to everything behind
// it, once more with the checksum made right.
//
// With VANTOREL_RUN_SEEDS=<folder> in the environment it writes a few runs made by the game's
// writer into that folder, as a starting corpus, and exits.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "common/RunVerifier.h"
#include "eng/log.h"
#include "game/replay/RunFile.h"
#include "game/replay/RunStore.h"

namespace {

// Frames of a battle played back for each input at most: about 10 s.
constexpr uint32_t kFrameBudget = 600;

RunRecord seedRun(uint64_t content) {
  RunRecord busy;
  busy.contentId = content;
  busy.seed = 99;
  busy.plane = 9;
  busy.projectile = 4;
  busy.background = 4;
  busy.time = 41.5;
  busy.fixedTime = 41.48;
  busy.unscaledTime = 50;
  busy.accumulator = 0.02 - 1e-6;
  const int32_t scales[2] = {0x00000000, 0x3f800000};  // pause, play
  for (uint32_t f = 0; f < 200; ++f)
    busy.events.push_back({f * 7, RunEvent::Kind(f % 3),
                           f % 3 == 0   ? int32_t(f % 33) - 16
                           : f % 3 == 1 ? int32_t(f % 32)
                                        : scales[(f / 3) % 2]});
  busy.frames = 1500;
  busy.checkpoints = {0x1234, 0x5678};
  busy.score = 120;
  busy.stars = 30;
  busy.level = 5;
  return busy;
}

void writeSeeds(const std::string& folder) {
  RunRecord empty;
  empty.contentId = RunStore::contentId();
  RunRecord cut = seedRun(RunStore::contentId());
  cut.ended = false;
  std::ofstream(folder + "/empty", std::ios::binary) << encodeRun(empty);
  std::ofstream(folder + "/busy", std::ios::binary) << encodeRun(seedRun(RunStore::contentId()));
  std::ofstream(folder + "/busy-format-1", std::ios::binary)
      << encodeRun(seedRun(RunStore::contentId()), 1);
  std::ofstream(folder + "/cut", std::ios::binary) << encodeRun(cut);
}

// How many inputs were read and how many of them played back, said at the end of a run.
long g_read = 0, g_played = 0;

RunReplayer& replayer() {
  static std::unique_ptr<RunReplayer> r = [] {
    eng::setLogToStderr(false);
    return std::make_unique<RunReplayer>();
  }();
  return *r;
}

// The run's first kFrameBudget frames, as a run cut short there.
RunRecord budgeted(RunRecord run) {
  if (run.frames <= kFrameBudget) return run;
  run.frames = kFrameBudget;
  run.ended = false;
  while (!run.events.empty() && run.events.back().frame > run.frames) run.events.pop_back();
  run.checkpoints.resize((run.frames - 1) / RunRecord::kCheckpointFrames);
  return run;
}

void check(std::string_view bytes) {
  const uint64_t id = RunStore::contentId();
  RunReadResult r = decodeRun(bytes, id);
  if (!r.run) {
    if (r.refusal == RunRefusal::None || r.why.empty() || r.why.find('\n') != std::string::npos)
      std::abort();
    return;
  }
  RunReadResult again = decodeRun(encodeRun(*r.run), id);
  if (!again.run || !(*again.run == *r.run)) std::abort();
  ++g_played;
  const RunRecord played = budgeted(std::move(*r.run));
  const VerifyReport report = replayer().replay(played);
  if (report.verdict == VerifyReport::Verdict::Refused ||
      report.verdict == VerifyReport::Verdict::OverBudget || report.frames != played.frames) {
    std::fprintf(stderr, "played %u of %u frames: %s\n", report.frames, played.frames,
                 report.why.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* folder = std::getenv("VANTOREL_RUN_SEEDS")) {
    writeSeeds(folder);
    std::exit(0);
  }
  replayer();
  std::atexit([] {
    std::fprintf(stderr, "run_reader_fuzz: %ld inputs, %ld runs played back\n", g_read, g_played);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ++g_read;
  check(bytes);
  // The same with its checksum made right, when it has a place for one and it was wrong.
  if (size >= 9 && std::memcmp(data, "VRUN", 4) == 0) {
    std::string signedCopy(bytes);
    const uint32_t sum = runChecksum(bytes.substr(0, size - 4));
    for (int i = 0; i < 4; ++i) signedCopy[size - 4 + i] = char(sum >> (8 * i));
    if (signedCopy != bytes) check(signedCopy);
  }
  return 0;
}
