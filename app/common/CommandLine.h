#pragma once

namespace app {
// The desktop program: window by default, or a headless run, a demo, or a save report.
int runCommandLine(int argc, char** argv);
}  // namespace app
