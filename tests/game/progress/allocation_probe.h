#pragma once
// Watches the size of single allocations made through operator new, so a test can prove that a
// length read from a file was refused before anything was allocated for it.
#include <cstddef>

namespace allocation_probe {

// Starts watching from zero.
void start();
// Stops watching; the largest single request seen since start().
size_t stop();

}  // namespace allocation_probe
