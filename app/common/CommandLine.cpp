#include "common/CommandLine.h"

#include <cstdio>

namespace app {
int runCommandLine(int, char**) {
  std::puts("vantorel: not yet playable");
  return 0;
}
}  // namespace app
