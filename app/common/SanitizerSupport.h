#pragma once

namespace app {

// In an address-sanitizer build, keeps every shared library loaded now mapped until the process
// ends. SDL unloads its drivers when it quits, and the leak checker, which runs after that, could
// then not say which library a leak came from, nor match it against the suppressions by name.
// Does nothing in other builds.
void keepLibrariesForLeakReports();

}  // namespace app
