#pragma once
// Independent jobs run side by side on the machine's cores. Each job must touch nothing but its
// own result; the call returns when all are done. Where there are no threads (a browser build
// without them) or none can be had, the calling thread runs them all.
#include <cstddef>
#include <functional>

namespace eng {

void runSideBySide(size_t count, const std::function<void(size_t)>& job);

}  // namespace eng
