// A scene's slabs are cut in order from chunks on huge-page boundaries, which the
// kernel is asked to back with huge pages.
#include "platform/core/slab_arena.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "support/memory_map.h"

namespace kc {
namespace {

constexpr std::size_t kChunk = SlabArena::kChunkBytes;

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(SlabArena, CutsSlabsInOrderFromAlignedChunks) {
  SlabArena arena;
  void* first = arena.Take(100, 64);
  EXPECT_EQ(Address(first) % kChunk, 0u);
  EXPECT_EQ(Address(arena.Take(256, 64)), Address(first) + 128) << "the next slab keeps its alignment";
  EXPECT_EQ(Address(arena.Take(16, 16)), Address(first) + 384);

  // What does not fit in the rest of the chunk starts a new one.
  void* wide = arena.Take(kChunk - 256, 64);
  EXPECT_EQ(Address(wide) % kChunk, 0u);
  EXPECT_NE(Address(wide), Address(first));
  EXPECT_EQ(Address(arena.Take(128, 64)), Address(wide) + kChunk - 256) << "in the rest of the new chunk";
  EXPECT_EQ(Address(arena.Take(256, 64)) % kChunk, 0u) << "one line short: a third chunk";

  // A slab larger than a chunk has chunks of its own, all of it writable.
  auto* huge = static_cast<unsigned char*>(arena.Take(kChunk + 4096, 64));
  EXPECT_EQ(Address(huge) % kChunk, 0u);
  std::memset(huge, 1, kChunk + 4096);
  EXPECT_EQ(huge[kChunk + 4095], 1);
}

TEST(SlabArena, RefusesAnAlignmentItCannotKeep) {
  SlabArena arena;
  for (std::size_t align : {std::size_t{0}, std::size_t{48}, kChunk * 2}) {
    EXPECT_THROW(arena.Take(64, align), std::invalid_argument) << "alignment " << align;
  }
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
TEST(SlabArena, AsksTheKernelForHugePages) {
  if (!test::KernelHasHugePages()) GTEST_SKIP() << "this kernel has no transparent huge pages";
  SlabArena arena;
  void* slab = arena.Take(4096, 64);
  EXPECT_NE(test::MappingFlags(slab).find(" hg "), std::string::npos) << test::MappingFlags(slab);
}
#endif

}  // namespace
}  // namespace kc
