#pragma once

// VANTOREL_ASAN is defined in an address-sanitizer build, by clang or by gcc.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOREL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VANTOREL_ASAN 1
#endif

namespace app {

// In an address-sanitizer build, keeps every shared library loaded now mapped until the process
// ends. SDL unloads its drivers when it quits, and the leak checker, which runs after that, could
// then not say which library a leak came from, nor match it against the suppressions by name.
// Does nothing in other builds.
void keepLibrariesForLeakReports();

}  // namespace app
