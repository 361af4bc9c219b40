#include "platform/core/block_pool.h"

#include <cassert>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#define KC_POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KC_POOL_POISONS 1
#endif
#endif
#ifdef KC_POOL_POISONS
#include <sanitizer/asan_interface.h>
#endif

namespace kc {

namespace {

constexpr std::size_t kBlocksPerSlab = 64;

// Under AddressSanitizer a block given back is poisoned until it is taken again,
// so a use of a destroyed component is still caught.
void Poison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t size) {
#ifdef KC_POOL_POISONS
  ASAN_POISON_MEMORY_REGION(block, size);
#endif
}

void Unpoison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t size) {
#ifdef KC_POOL_POISONS
  ASAN_UNPOISON_MEMORY_REGION(block, size);
#endif
}

}  // namespace

BlockPool::~BlockPool() {
  // No block is out by now (the last one out kept the pool); the slabs go back whole,
  // with the arena.
  for (std::byte* slab : slabs_) Unpoison(slab, size_ * kBlocksPerSlab);
}

void* BlockPool::Take(std::size_t size, std::size_t align) {
  if (size_ == 0) {
    // A block is a whole number of its alignment, so blocks cut one after another stay aligned.
    size_ = (size + align - 1) / align * align;
    align_ = align;
  }
  if (size > size_ || align != align_) throw std::logic_error("a block pool serves one size of block");
  ++live_;
  if (!given_.empty()) {
    void* block = given_.back();
    given_.pop_back();
    Unpoison(block, size_);
    return block;
  }
  if (cut_ == kBlocksPerSlab) {
    ++slab_;
    cut_ = 0;
  }
  if (slab_ == slabs_.size()) {
    slabs_.push_back(static_cast<std::byte*>(arena_->Take(size_ * kBlocksPerSlab, align_)));
  }
  std::byte* block = slabs_[slab_] + cut_ * size_;
  ++cut_;
  Unpoison(block, size_);
  return block;
}

void BlockPool::Give(void* block) {
  assert(live_ > 0);
  Poison(block, size_);
  --live_;
  if (live_ > 0) {
    given_.push_back(block);
    return;
  }
  // All back: cut in order from the first slab again.
  given_.clear();
  slab_ = 0;
  cut_ = 0;
}

}  // namespace kc
