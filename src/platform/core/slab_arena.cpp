#include "platform/core/slab_arena.h"

#include <new>
#include <stdexcept>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define KC_HUGE_PAGE_ADVICE 1
#endif

namespace kc {

namespace {

constexpr std::align_val_t kChunkAlign{SlabArena::kChunkBytes};

}  // namespace

SlabArena::~SlabArena() {
  for (const Chunk& chunk : chunks_) ::operator delete(chunk.memory, kChunkAlign);
}

void SlabArena::NewChunk(std::size_t bytes) {
  const std::size_t whole = (bytes + kChunkBytes - 1) / kChunkBytes * kChunkBytes;
  auto* memory = static_cast<std::byte*>(::operator new(whole, kChunkAlign));
#ifdef KC_HUGE_PAGE_ADVICE
  // Only advice: where huge pages are off or none is free, the chunk stays ordinary memory.
  madvise(memory, whole, MADV_HUGEPAGE);
#endif
  chunks_.push_back({memory, whole});
  used_ = 0;
}

void* SlabArena::Take(std::size_t bytes, std::size_t align) {
  if (align == 0 || align > kChunkBytes || (align & (align - 1)) != 0) {
    throw std::invalid_argument("a slab's alignment must be a power of two no larger than a chunk");
  }
  std::size_t at = chunks_.empty() ? 0 : (used_ + align - 1) / align * align;
  // What is left of a chunk too short for the slab stays unused.
  if (chunks_.empty() || at + bytes > chunks_.back().bytes) {
    NewChunk(bytes);
    at = 0;
  }
  used_ = at + bytes;
  return chunks_.back().memory + at;
}

}  // namespace kc
