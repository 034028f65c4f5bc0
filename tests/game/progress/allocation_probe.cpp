#include "allocation_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The program's operator new and delete, replaced here for the whole test program. Kept in a
// file of their own so the compiler never sees the malloc and free pair inlined together.
namespace {
std::atomic<bool> watching{false};
std::atomic<size_t> largest{0};
}  // namespace

void allocation_probe::start() {
  largest = 0;
  watching = true;
}

size_t allocation_probe::stop() {
  watching = false;
  return largest;
}

void* operator new(size_t size) {
  if (watching) {
    size_t seen = largest;
    while (size > seen && !largest.compare_exchange_weak(seen, size)) {
    }
  }
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  return operator new(size);
}
// The standard library's temporary buffers (stable_sort) come from the nothrow form and go back
// through the plain delete, so it must come from the same malloc.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return operator new(size, std::nothrow);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, size_t) noexcept {
  std::free(memory);
}
