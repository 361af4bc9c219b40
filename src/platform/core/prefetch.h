#pragma once
// Loading ahead along a frame's contiguous array of scattered things (the drawn
// components' list): in a window the present runs the driver's work on the game's
// thread and pushes the array out of the core's caches, and each pass asks for
// what it will read about a kilobyte on.
#include <algorithm>
#include <cstddef>

namespace kc {

// Asks for the element of `data` (which holds `count`) that lies about a kilobyte
// beyond element `i`; nothing when that is past the end.
template <class T>
inline void PrefetchStream(const T* data, std::size_t count, std::size_t i) {
  constexpr std::size_t kAheadBytes = 1024;
  constexpr std::size_t kAhead = std::max<std::size_t>(1, kAheadBytes / sizeof(T));
  if (i + kAhead >= count) return;
  __builtin_prefetch(data + i + kAhead);
}

}  // namespace kc
