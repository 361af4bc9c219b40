#pragma once
// The memory a scene's block pools cut their slabs from: chunks of 2 MB, each on
// a 2 MB boundary, cut in order. A frame reads a line or two of every component;
// were those spread over hundreds of small pages, each would cost an address
// translation, and the present's copy of the window (megabytes) leaves none of
// them cached. So on Linux each chunk is offered to the kernel for one huge page,
// and every component of a scene is reached through one or two translations.
// Slabs are never given back one by one: a pool keeps its slabs for its life and
// holds the arena, which lets its chunks go when the last pool has gone.
#include <cstddef>
#include <vector>

#include "platform/core/huge_pages.h"

namespace kc {

class SlabArena {
 public:
  static constexpr std::size_t kChunkBytes = kHugePageBytes;

  SlabArena() = default;
  SlabArena(const SlabArena&) = delete;
  SlabArena& operator=(const SlabArena&) = delete;
  ~SlabArena();

  // `align` is at most a chunk's. A slab larger than a chunk gets a chunk of its own.
  void* Take(std::size_t bytes, std::size_t align);

 private:
  struct Chunk {
    std::byte* memory;
    std::size_t bytes;
  };
  void NewChunk(std::size_t bytes);

  std::vector<Chunk> chunks_;
  std::size_t used_ = 0;  // of the last chunk
};

}  // namespace kc
