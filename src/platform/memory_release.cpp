#include "platform/memory_release.h"

// A C library header first: it is what defines __GLIBC__.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void HoldFreedMemory() {
#if defined(__GLIBC__)
  // The largest mapping threshold the allocator adjusts itself to, and
  // twice that for the free memory kept at the heap's top.
  constexpr int kMapThreshold = 32 * 1024 * 1024;
  mallopt(M_MMAP_THRESHOLD, kMapThreshold);
  mallopt(M_TRIM_THRESHOLD, 2 * kMapThreshold);
#endif
}
