#pragma once

namespace app {

// --check-layout: every scene and panel in each of its states at six screen sizes, one line per
// problem on stdout and a total. 0 for no problem, 1 for some, 2 when it could not run.
int runLayoutCheck(bool verbose);

}  // namespace app
