// Desktop entry point: tells the engine where the installed game keeps its data, then parses the
// command line and drives GameApp from a real-time loop.
#include <filesystem>
#include <system_error>

#include "common/CommandLine.h"
#include "common/GameApp.h"
#include "eng/graphics.h"
#include "eng/platform.h"

namespace {

// The folder of the running program, wherever it was installed or copied; empty if unknown.
std::filesystem::path programFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path();
}

}  // namespace

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
  eng::Platform::answerOpenGlProbe();
#ifdef __GLIBC__
  // Painting and synthesis run on a dozen worker threads, and glibc gives each thread a heap of
  // its own by default: the scratch memory they free stays in those heaps, tens of MiB of it. Two
  // heaps are enough for threads that seldom allocate at once. Pictures, songs and cache files
  // are megabytes each: with a fixed threshold they are mapped on their own and go back to the
  // system when freed, where glibc's sliding one would move them into the heaps after the first.
  mallopt(M_ARENA_MAX, 2);
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  // The data (the fonts, where the package brings its own) lies next to the program, as in a
  // build folder or an unpacked archive, or in the install prefix's data folder beside bin/.
  if (const std::filesystem::path folder = programFolder(); !folder.empty()) {
    eng::Font::addSearchFolder((folder / "fonts").string());
    eng::Font::addSearchFolder((folder / VANTOREL_DATA_FROM_PROGRAM / "fonts").lexically_normal().string());
  }
  return app::runCommandLine(argc, argv);
}
