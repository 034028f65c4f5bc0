// Desktop entry point: parses the command line and drives GameApp from a real-time loop.
#include "common/CommandLine.h"
#include "common/GameApp.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Painting and synthesis run on a dozen worker threads, and glibc gives each thread a heap of
  // its own by default: the scratch memory they free stays in those heaps, tens of MiB of it. Two
  // heaps are enough for threads that seldom allocate at once. Pictures, songs and cache files
  // are megabytes each: with a fixed threshold they are mapped on their own and go back to the
  // system when freed, where glibc's sliding one would move them into the heaps after the first.
  mallopt(M_ARENA_MAX, 2);
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  return app::runCommandLine(argc, argv);
}
