#include "platform/core/huge_pages.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>

#include <cstdint>
#define KC_HUGE_PAGE_ADVICE 1
#endif

namespace kc {

#ifdef KC_HUGE_PAGE_ADVICE

// A mapping of its own, not memory of malloc's heap: the advice holds for the
// mapping, and on the heap it would outlast the block and reach whatever malloc
// puts there later.
std::byte* TakeHugePages(std::size_t bytes) {
  const std::size_t whole = WholeHugePages(bytes);
  // A huge page more than asked for, so that a huge-page boundary lies within;
  // what lies before it and after the block is given back at once.
  void* mapped = mmap(nullptr, whole + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  auto* start = static_cast<std::byte*>(mapped);
  const std::size_t past = reinterpret_cast<std::uintptr_t>(start) % kHugePageBytes;
  const std::size_t before = past == 0 ? 0 : kHugePageBytes - past;
  std::byte* memory = start + before;
  if (before > 0) munmap(start, before);
  munmap(memory + whole, kHugePageBytes - before);  // never empty: `before` is less than a huge page
  madvise(memory, whole, MADV_HUGEPAGE);
  return memory;
}

void GiveBackHugePages(std::byte* memory, std::size_t bytes) { munmap(memory, WholeHugePages(bytes)); }

#else

namespace {
constexpr std::align_val_t kHugePageAlign{kHugePageBytes};
}  // namespace

std::byte* TakeHugePages(std::size_t bytes) {
  return static_cast<std::byte*>(::operator new(WholeHugePages(bytes), kHugePageAlign));
}

void GiveBackHugePages(std::byte* memory, std::size_t /*bytes*/) { ::operator delete(memory, kHugePageAlign); }

#endif

}  // namespace kc
