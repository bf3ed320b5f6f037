// Arena: alignment, large requests, and Reset's reuse of the first block.

#include "support/arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace mw {
namespace {

TEST(Arena, AlignsAndKeepsLargeRequestsApart) {
  Arena arena;
  char* c = static_cast<char*>(arena.Allocate(1, 1));
  auto* d = static_cast<double*>(arena.Allocate(sizeof(double), alignof(double)));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(d) % alignof(double), 0u);
  EXPECT_NE(static_cast<void*>(c), static_cast<void*>(d));
  // A request of a quarter block or more gets a block of its own; the
  // current block goes on being filled after it.
  char* big = static_cast<char*>(arena.Allocate(1 << 20, 1));
  std::memset(big, 'x', 1 << 20);
  char* next = static_cast<char*>(arena.Allocate(1, 1));
  EXPECT_EQ(next, reinterpret_cast<char*>(d) + sizeof(double));
  EXPECT_GE(arena.MemoryUsage(), size_t{1} << 20);
  EXPECT_EQ(arena.CopyString("abc"), "abc");
}

// A scratch arena filled and reset over and over stays at one block and
// hands out the same memory again.
TEST(Arena, ResetKeepsOnlyTheFirstBlock) {
  Arena arena;
  arena.Reset();  // nothing yet: no effect
  EXPECT_EQ(arena.MemoryUsage(), 0u);
  void* first = arena.Allocate(16, 8);
  const size_t one_block = arena.MemoryUsage();
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 20000; ++i) arena.Allocate(16, 8);
    arena.Allocate(1 << 20, 8);
    EXPECT_GT(arena.MemoryUsage(), one_block);
    arena.Reset();
    EXPECT_EQ(arena.MemoryUsage(), one_block);
    EXPECT_EQ(arena.Allocate(16, 8), first);
  }
}

}  // namespace
}  // namespace mw
