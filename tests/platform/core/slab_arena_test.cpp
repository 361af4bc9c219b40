// A scene's slabs are cut in order from chunks on huge-page boundaries, which the
// kernel is asked to back with huge pages.
#include "platform/core/slab_arena.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/memory_map.h"

namespace kc {
namespace {

constexpr std::size_t kChunk = SlabArena::kChunkBytes;

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Where a slab starts, in which chunk, and where it ends.
struct Slab {
  std::uintptr_t at, end;
  std::uintptr_t Chunk() const { return at / kChunk; }
};

TEST(SlabArena, CutsAlignedSlabsThatNeverOverlapFromChunksOnTheirBoundaries) {
  SlabArena arena;
  std::vector<Slab> slabs;
  const auto take = [&](std::size_t bytes, std::size_t align) {
    const std::uintptr_t at = Address(arena.Take(bytes, align));
    EXPECT_EQ(at % align, 0u) << bytes << " bytes on " << align;
    slabs.push_back({at, at + bytes});
    return slabs.back();
  };
  const Slab first = take(100, 64);
  EXPECT_EQ(first.at % kChunk, 0u) << "a chunk starts on its boundary";
  // Small slabs share the chunk, so a frame's components sit on one huge page.
  EXPECT_EQ(take(256, 64).Chunk(), first.Chunk());
  EXPECT_EQ(take(16, 16).Chunk(), first.Chunk());

  // What does not fit in the rest of the chunk starts a new one.
  const Slab wide = take(kChunk - 256, 64);
  EXPECT_EQ(wide.at % kChunk, 0u);
  EXPECT_NE(wide.Chunk(), first.Chunk());
  EXPECT_EQ(take(128, 64).Chunk(), wide.Chunk()) << "in the rest of the new chunk";
  const Slab third = take(256, 64);
  EXPECT_EQ(third.at % kChunk, 0u) << "one line short: a third chunk";
  EXPECT_NE(third.Chunk(), wide.Chunk());

  // A slab larger than a chunk has chunks of its own, all of it writable.
  const Slab huge = take(kChunk + 4096, 64);
  EXPECT_EQ(huge.at % kChunk, 0u);
  auto* bytes = reinterpret_cast<unsigned char*>(huge.at);
  std::memset(bytes, 1, kChunk + 4096);
  EXPECT_EQ(bytes[kChunk + 4095], 1);

  for (std::size_t i = 0; i < slabs.size(); ++i)
    for (std::size_t j = i + 1; j < slabs.size(); ++j)
      EXPECT_TRUE(slabs[i].end <= slabs[j].at || slabs[j].end <= slabs[i].at) << "slabs " << i << " and " << j;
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
