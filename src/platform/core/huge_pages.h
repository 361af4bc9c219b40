#pragma once
// Memory on huge-page boundaries, for what a frame reads whole. In a window the
// present's copy of the frame (megabytes) leaves little of the last frame's data
// cached, and a pass then streams its arrays back from memory. The processor's
// loading ahead stops at each small page's end, and each page costs an address
// translation; in 2 MB pages a pass streams on. So on Linux such memory is
// offered to the kernel for huge pages. That is only advice: where huge pages are
// off or none is free, it stays ordinary memory. Elsewhere (the browser) it is
// ordinary memory.
#include <cstddef>
#include <new>

namespace kc {

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// `bytes` rounded up to whole huge pages.
constexpr std::size_t WholeHugePages(std::size_t bytes) {
  return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}
// WholeHugePages(bytes) bytes on a huge-page boundary; given back with the same count.
std::byte* TakeHugePages(std::size_t bytes);
void GiveBackHugePages(std::byte* memory, std::size_t bytes);

// The allocator of a vector a pass walks every frame. Only a block of
// kHugeFromBytes or more goes on huge pages: each takes at least one whole 2 MB
// page, which the arrays of a scene of a few hundred objects (a few KB) do not
// need. The vector hands back each block with the count it asked for, so the
// two kinds are told apart on the way back too.
template <class T>
class HugePageAllocator {
 public:
  using value_type = T;
  static constexpr std::size_t kHugeFromBytes = std::size_t{64} << 10;

  HugePageAllocator() = default;
  template <class U>
  HugePageAllocator(const HugePageAllocator<U>&) {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (OnHugePages(bytes)) return reinterpret_cast<T*>(TakeHugePages(bytes));
    return static_cast<T*>(::operator new(bytes, std::align_val_t{alignof(T)}));
  }
  void deallocate(T* p, std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (OnHugePages(bytes)) {
      GiveBackHugePages(reinterpret_cast<std::byte*>(p), bytes);
    } else {
      ::operator delete(p, std::align_val_t{alignof(T)});
    }
  }

  static constexpr bool OnHugePages(std::size_t bytes) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    return bytes >= kHugeFromBytes;
#else
    (void)bytes;
    return false;
#endif
  }

  template <class U>
  friend bool operator==(const HugePageAllocator&, const HugePageAllocator<U>&) {
    return true;
  }
};

}  // namespace kc
