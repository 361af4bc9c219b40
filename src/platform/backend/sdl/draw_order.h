#pragma once
// The order to draw a frame's views in, from their depths and sorting orders in
// creation order: farther (larger z) first, equal depths by sorting order, then in
// creation order. Views keep their places from frame to frame while the keys stay
// as they were; when a few change, the last order is mended rather than sorted anew.
#include <cstddef>
#include <vector>

namespace kc::sdl {

class DrawOrder {
 public:
  struct Key {
    float z;
    int sortingOrder;
    friend bool operator==(const Key&, const Key&) = default;
  };

  // The places in `keys` to draw in turn. `keys` is taken (and handed back empty,
  // keeping its storage, for the next frame's keys).
  const std::vector<std::size_t>& Update(std::vector<Key>& keys);

 private:
  bool Before(std::size_t a, std::size_t b) const;
  // Insertion sort from the last order; false (leaving it half done) once it has
  // moved more than a few places per view, which a sort does faster.
  bool Mend();

  std::vector<Key> keys_;
  std::vector<std::size_t> order_;
};

}  // namespace kc::sdl
