#pragma once

namespace app {

struct CommandLineOptions;

// --replay FILE --headless: plays the run without a window as fast as it goes and prints its
// summary line. 0 when it was played (a line says what differed, if anything did), 2 when the
// file is refused, 3 when no folder could be made to play it in.
int runReplayHeadless(const CommandLineOptions& a);

}  // namespace app
