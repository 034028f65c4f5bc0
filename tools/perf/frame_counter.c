// Preloaded into a game under measurement: counts the frames it presents (SDL's renderer present
// or a GL buffer swap, whichever the game calls) into a small file the harness reads. Also keeps
// the longest gap between two presents within PERF_WORST_WINDOW seconds (8 by default) of the
// first one, the loading panel's frames included.
// The file: u64 frames presented, u64 worst gap in nanoseconds, u64 nanoseconds from the first
// present to the last one.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

static volatile uint64_t* counter;
static uint64_t windowNs = 8000000000ull;
static uint64_t first, last;

__attribute__((constructor)) static void openCounter(void) {
  const char* path = getenv("PERF_FRAME_FILE");
  if (!path) return;
  const char* w = getenv("PERF_WORST_WINDOW");
  if (w) windowNs = (uint64_t)(atof(w) * 1e9);
  int fd = open(path, O_RDWR);
  if (fd < 0) return;
  void* m = mmap(NULL, 3 * sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (m != MAP_FAILED) counter = m;
}

static uint64_t nowNs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (uint64_t)t.tv_sec * 1000000000ull + (uint64_t)t.tv_nsec;
}

static void count(void) {
  if (!counter) return;
  uint64_t now = nowNs();
  if (!first) {
    first = now;
  } else if (now - first <= windowNs && now - last > counter[1]) {
    counter[1] = now - last;
  }
  last = now;
  counter[2] = now - first;
  __atomic_add_fetch(&counter[0], 1, __ATOMIC_RELAXED);
}

void SDL_RenderPresent(void* renderer) {
  static void (*real)(void*);
  if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  real(renderer);
  count();
}

void SDL_GL_SwapWindow(void* window) {
  static void (*real)(void*);
  if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  real(window);
  count();
}
