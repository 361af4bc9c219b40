#include "platform/core/random.h"

namespace kc {

int SeededRandom::Range(int a, int b) {
  if (b <= a) return a;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  std::uint64_t draw;
  do draw = engine_(); while (draw >= limit);
  return static_cast<int>(a + static_cast<std::int64_t>(draw % span));
}

float SeededRandom::Range(float a, float b) {
  // 24 bits give every float step of [0, 1] and reach 1 exactly, so both ends occur.
  const double unit = static_cast<double>(engine_() >> 40) / static_cast<double>((1u << 24) - 1);
  return static_cast<float>(a + (static_cast<double>(b) - a) * unit);
}

}  // namespace kc
