#pragma once

namespace app {

struct CommandLineOptions;

// --verify FILE: replays the run headless as fast as it goes and prints its summary line. 0 when
// it ends with the figures it recorded, 1 when it does not (a line says what differed), 2 when
// the file is refused (a line says why).
int runVerify(const CommandLineOptions& a);

}  // namespace app
