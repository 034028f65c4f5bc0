#pragma once

namespace app {

struct CommandLineOptions;

// --headless, or --screenshot: plays without a window or sound (drawn offscreen for a
// screenshot) for --frames or --seconds, with the pilot under --autoplay and the --tap fingers,
// then prints the summary line (and writes the picture). 0 when it played, 1 when the picture
// could not be written or --record had no battle to write, 2 when the run to watch is refused.
int runHeadless(const CommandLineOptions& a);

}  // namespace app
