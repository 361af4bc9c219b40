#pragma once
// Equal blocks for the components of one class, cut in order from slabs of their
// own. The components of a class made one after another then lie side by side,
// so a frame's pass over one class (the views, when drawing) reads a near stream
// rather than lines scattered over the heap among every other allocation. A
// given-back block is handed out again first; once every block is back the slabs
// are cut again from the start, so a new screen's components lie in order again.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "platform/core/slab_arena.h"

namespace kc {

class BlockPool {
 public:
  // The pool keeps `arena` as long as it lives: its slabs lie there.
  explicit BlockPool(std::shared_ptr<SlabArena> arena) : arena_(std::move(arena)) {}
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool();

  // The first call fixes the block's size and alignment; every later one must ask
  // for the same (a component class's storage is always of one type).
  void* Take(std::size_t size, std::size_t align);
  void Give(void* block);
  std::size_t Live() const { return live_; }

 private:
  std::shared_ptr<SlabArena> arena_;
  std::size_t size_ = 0, align_ = 0;
  std::vector<std::byte*> slabs_;
  std::size_t slab_ = 0;      // the slab blocks are being cut from
  std::size_t cut_ = 0;       // blocks cut from it so far
  std::vector<void*> given_;  // given back, the latest last
  std::size_t live_ = 0;
};

// Lets std::allocate_shared put a component and its counts in one pool block.
// The shared count keeps a copy of the allocator, and with it the pool: a block
// is given back only when the last weak reference to its component goes, which
// may be after the scene that made it.
template <class T>
class PoolAllocator {
 public:
  using value_type = T;
  explicit PoolAllocator(std::shared_ptr<BlockPool> pool) : pool_(std::move(pool)) {}
  template <class U>
  PoolAllocator(const PoolAllocator<U>& other) : pool_(other.Pool()) {}

  T* allocate(std::size_t n) {
    if (n != 1) throw std::bad_array_new_length();
    return static_cast<T*>(pool_->Take(sizeof(T), alignof(T)));
  }
  void deallocate(T* p, std::size_t) { pool_->Give(p); }
  const std::shared_ptr<BlockPool>& Pool() const { return pool_; }

  template <class U>
  bool operator==(const PoolAllocator<U>& other) const { return pool_ == other.Pool(); }

 private:
  std::shared_ptr<BlockPool> pool_;
};

}  // namespace kc
