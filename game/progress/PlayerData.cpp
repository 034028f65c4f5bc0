/*
 * Stores what it is given; neither the number nor the order of scores is checked.
 */
#include "game/progress/PlayerData.h"

#include <utility>

PlayerData::PlayerData(int32_t stars, std::optional<std::vector<int32_t>> scores, int32_t level)
    : stars(stars), scores(std::move(scores)), level(level) {}
