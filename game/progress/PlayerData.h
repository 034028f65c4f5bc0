#pragma once
// The player's lasting progress as the save file stores it. The field order is the file's order.
#include <cstdint>
#include <optional>
#include <vector>

class PlayerData {
 public:
  // Keeps the given scores themselves: move them in to avoid a copy.
  PlayerData(int32_t stars, std::optional<std::vector<int32_t>> scores, int32_t level);

  int32_t stars;
  // The best scores, best first; the game writes three. Absent when the file holds a null.
  std::optional<std::vector<int32_t>> scores;
  // Always written as 1; nothing reads it.
  int32_t level;
};
