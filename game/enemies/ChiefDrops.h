#pragma once
// What bosses and sub-bosses leave behind in the same way: their explosions' spots and the
// power-up they drop at their defeat.
#include <array>
#include <string>

#include "eng/math.h"

namespace chief {

// One of the four spots an explosion bursts at, each as likely: the chief's position, one
// half-width to its left, one half-height below it, or both.
eng::Vec3 explosionSpot(eng::Vec3 position, eng::Vec3 halfSize);

// Creates one of the three power-ups (a third each) at `at`; an error line when its template is
// missing.
void dropPowerUp(const std::array<std::string, 3>& names, eng::Vec3 at);

// Pays a defeat's points: counted up one by one by the player's plane (a routine of the plane, so
// it outlives the chief), or all at once when there is no plane.
void payReward(int points);

}  // namespace chief
