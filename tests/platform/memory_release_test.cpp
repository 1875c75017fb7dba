// Freed memory held in the heap through a piece of work and handed back to
// the system after it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/memory_release.h"

// The sanitizers bring an allocator of their own; the C library's heap is
// then not the one in use.
#if defined(__SANITIZE_ADDRESS__)
#define TONVALE_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TONVALE_OWN_ALLOCATOR 1
#endif
#endif

#if defined(__GLIBC__) && !defined(TONVALE_OWN_ALLOCATOR)
#include <malloc.h>

TEST(MemoryReleaseTest, ABlockFreedWhileHeldStaysInTheHeapUntilReleased) {
  HoldFreedMemory();
  constexpr size_t kBlock = size_t{8} << 20;
  const size_t mappedBefore = mallinfo2().hblkhd;
  char* block = static_cast<char*>(std::malloc(kBlock));
  ASSERT_NE(block, nullptr);
  std::memset(block, 1, kBlock);
  // Taken from the heap, not mapped on its own.
  EXPECT_LT(mallinfo2().hblkhd, mappedBefore + kBlock);
  std::free(block);
  // Freed, it stays at the heap's top for the next request.
  EXPECT_GE(mallinfo2().keepcost, kBlock);
  ReleaseFreedMemory();
  EXPECT_LT(mallinfo2().keepcost, kBlock);
}
#endif
