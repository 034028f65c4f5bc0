// Feeds arbitrary bytes to the save reader. Beyond not crashing, every input it accepts must
// survive a write and a second read unchanged, and a rejection must be a SaveReadError.
//
// With VANTOREL_SAVE_SEEDS=<folder> in the environment it writes a few saves made by the game's
// writer into that folder, as a starting corpus, and exits.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "eng/log.h"
#include "game/progress/SaveSystem.h"

namespace {

void writeSeeds(const std::string& folder) {
  struct Seed {
    const char* name;
    int32_t stars;
    std::optional<std::vector<int32_t>> scores;
  };
  const Seed seeds[] = {
      {"example", 7, std::vector<int32_t>{12, 5, 0}},
      {"no-scores", 0, std::nullopt},
      {"empty-scores", 1, std::vector<int32_t>{}},
      {"five-scores", -1, std::vector<int32_t>{INT32_MAX, 300, 20, 1, INT32_MIN}},
  };
  for (const Seed& seed : seeds)
    std::ofstream(folder + "/" + seed.name, std::ios::binary)
        << SaveSystem::Serialize(seed.stars, seed.scores, 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::setLogToStderr(false);
  if (const char* folder = std::getenv("VANTOREL_SAVE_SEEDS")) {
    writeSeeds(folder);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    PlayerData record = SaveSystem::Deserialize(bytes);
    std::string rewritten = SaveSystem::Serialize(record.stars, record.scores, record.level);
    PlayerData again = SaveSystem::Deserialize(rewritten);
    if (again.stars != record.stars || again.scores != record.scores || again.level != record.level)
      std::abort();
  } catch (const SaveReadError&) {
  }
  return 0;
}
