#include "platform/backend/sdl/draw_order.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace kc::sdl {

namespace {

// Farther first, then by sorting order; equal keys are left to creation order.
bool DrawnFirst(const DrawOrder::Key& a, const DrawOrder::Key& b) {
  if (a.z != b.z) return a.z > b.z;
  return a.sortingOrder < b.sortingOrder;
}

}  // namespace

// A strict order over all the places (creation order breaks every tie), so there
// is one right answer, whether it is reached by mending or by sorting.
bool DrawOrder::Before(std::size_t a, std::size_t b) const {
  if (DrawnFirst(keys_[a], keys_[b])) return true;
  return !DrawnFirst(keys_[b], keys_[a]) && a < b;
}

bool DrawOrder::Mend() {
  constexpr std::size_t kMovesPerView = 4;
  const std::size_t budget = kMovesPerView * order_.size();
  std::size_t moves = 0;
  for (std::size_t i = 1; i < order_.size(); ++i) {
    const std::size_t place = order_[i];
    std::size_t j = i;
    for (; j > 0 && Before(place, order_[j - 1]); --j) order_[j] = order_[j - 1];
    order_[j] = place;
    moves += i - j;
    if (moves > budget) return false;
  }
  return true;
}

const std::vector<std::size_t>& DrawOrder::Update(std::vector<Key>& keys) {
  // Compared as bytes, which is quicker than key by key: keys whose bits differ but
  // whose values are equal (a zero's sign) are mended below, to the same order, and
  // equal bits give the order they gave last frame.
  static_assert(sizeof(Key) == sizeof(float) + sizeof(int), "a key has no padding to compare");
  if (keys.size() == keys_.size() &&
      (keys.empty() || std::memcmp(keys.data(), keys_.data(), keys.size() * sizeof(Key)) == 0)) {
    keys.clear();
    return order_;
  }
  const bool sameViews = keys.size() == keys_.size();
  keys_.swap(keys);
  keys.clear();
  // A view's depth wobbling in its last bits, or a few views moving, leaves most
  // of the last order right. A depth that is not a number is before or after
  // nothing, so there is no one right order to mend towards: sorting decides.
  const bool numbers = std::none_of(keys_.begin(), keys_.end(), [](const Key& k) { return std::isnan(k.z); });
  if (sameViews && numbers && Mend()) return order_;
  order_.resize(keys_.size());
  std::iota(order_.begin(), order_.end(), std::size_t{0});
  std::stable_sort(order_.begin(), order_.end(),
                   [this](std::size_t a, std::size_t b) { return DrawnFirst(keys_[a], keys_[b]); });
  return order_;
}

}  // namespace kc::sdl
