#pragma once
// A digest of everything a battle's course depends on: the counters, the level, the random
// generator, the plane's health, and where each plane, bullet, pickup and star is. Two runs with
// equal digests at every second stepped alike.
#include <cstdint>

namespace eng {
class Scene;
}

uint32_t battleStateHash(eng::Scene& scene);
