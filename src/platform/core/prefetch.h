#pragma once
// Loading ahead along the frame's contiguous arrays (tween records, the hit list,
// the drawn components, the draw list). In a window the present runs the
// driver's work on the game's thread and pushes those arrays out of the core's
// caches, and the processor's own stream detection ramps up too slowly for a pass
// of a few thousand elements: each pass asks for what it will read or write about
// a kilobyte on.
#include <algorithm>
#include <cstddef>

namespace kc {

enum class PrefetchFor { Reading, Writing };

// Asks for the element of `data` (which holds `count`) that lies about a kilobyte
// beyond element `i`; nothing when that is past the end.
template <PrefetchFor kFor = PrefetchFor::Reading, class T>
inline void PrefetchStream(const T* data, std::size_t count, std::size_t i) {
  constexpr std::size_t kAheadBytes = 1024;
  constexpr std::size_t kAhead = std::max<std::size_t>(1, kAheadBytes / sizeof(T));
  if (i + kAhead >= count) return;
  if constexpr (kFor == PrefetchFor::Writing) {
    __builtin_prefetch(data + i + kAhead, 1);
  } else {
    __builtin_prefetch(data + i + kAhead);
  }
}

}  // namespace kc
