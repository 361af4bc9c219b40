/*
 * Hands out aligned slabs by moving an offset through the newest chunk; chunks go back only in the
 * destructor.
 */
#include "platform/core/slab_arena.h"

#include <stdexcept>

#include "platform/core/huge_pages.h"

namespace kc {

SlabArena::~SlabArena() {
  for (const Chunk& chunk : chunks_) GiveBackHugePages(chunk.memory, chunk.bytes);
}

void SlabArena::NewChunk(std::size_t bytes) {
  chunks_.push_back({TakeHugePages(bytes), WholeHugePages(bytes)});
  used_ = 0;
}

void* SlabArena::Take(std::size_t bytes, std::size_t align) {
  if (align == 0 || align > kChunkBytes || (align & (align - 1)) != 0) {
    throw std::invalid_argument("a slab's alignment must be a power of two no larger than a chunk");
  }
  // Rounds up to the alignment: used_ 10 with align 8 gives 17 / 8 * 8 = 16.
  std::size_t at = chunks_.empty() ? 0 : (used_ + align - 1) / align * align;
  // What is left of a chunk too short for the slab stays unused.
  if (chunks_.empty() || at + bytes > chunks_.back().bytes) {
    NewChunk(bytes);
    // A chunk starts on a 2 MB boundary, so offset 0 suits every allowed alignment.
    at = 0;
  }
  used_ = at + bytes;
  return chunks_.back().memory + at;
}

}  // namespace kc
