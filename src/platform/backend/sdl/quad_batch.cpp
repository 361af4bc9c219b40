#include "platform/backend/sdl/quad_batch.h"

namespace kc::sdl {

void QuadBatch::Flush() {
  if (count_ == 0) return;
  const std::size_t quads = count_ / 4;
  for (std::size_t q = indices_.size() / 6; q < quads; ++q) {
    const int first = static_cast<int>(4 * q);
    // top left, top right, bottom right; top left, bottom right, bottom left
    for (int corner : {0, 1, 3, 0, 3, 2}) indices_.push_back(first + corner);
  }
  SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(count_), indices_.data(),
                     static_cast<int>(6 * quads));
  count_ = 0;
  ++calls_;
}

}  // namespace kc::sdl
