#pragma once

namespace app {

struct CommandLineOptions;

// The game in a window, paced by the display, until the player quits (or the pilot plays, with
// --autoplay). 0 when it was played and closed; 1, with one line pointing at --headless and
// --screenshot, when no window can be shown, or when --record had no battle to write; 2 when the
// run to watch is refused.
int runWindow(const CommandLineOptions& a);

}  // namespace app
