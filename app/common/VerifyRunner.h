#pragma once

namespace app {

struct CommandLineOptions;

// --verify FILE: replays the run headless as fast as it goes and prints its summary line. 0 when
// it ends with the figures it recorded, 1 when it does not (a line says what differed), 2 when
// the file is refused (a line says why), 3 when no folder could be made to play it in. It plays
// in a folder of its own: the player's data folder is never read, written or locked, so any
// number of verifies run at once, beside a game or not.
int runVerify(const CommandLineOptions& a);

}  // namespace app
