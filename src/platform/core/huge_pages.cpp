#include "platform/core/huge_pages.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define KC_HUGE_PAGE_ADVICE 1
#endif

namespace kc {

namespace {

constexpr std::align_val_t kHugePageAlign{kHugePageBytes};

}  // namespace

std::byte* TakeHugePages(std::size_t bytes) {
  const std::size_t whole = WholeHugePages(bytes);
  auto* memory = static_cast<std::byte*>(::operator new(whole, kHugePageAlign));
#ifdef KC_HUGE_PAGE_ADVICE
  madvise(memory, whole, MADV_HUGEPAGE);
#endif
  return memory;
}

void GiveBackHugePages(std::byte* memory) { ::operator delete(memory, kHugePageAlign); }

}  // namespace kc
