/*
 * Turns a line height into a baked size and creates that font's atlas on first request.
 */
#include "platform/backend/sdl/font_cache.h"

#include <cmath>

namespace kc::sdl {

namespace {
constexpr int kSmallestBake = 8;
constexpr int kLargestBake = 256;
constexpr int kStepsPerOctave = 4;
}  // namespace

int BakedPixelHeight(float linePixels) {
  for (int step = 0;; ++step) {
    // The steps run 8, 10, 11, 13, 16, so a 12-pixel line gets 13.
    const int size = static_cast<int>(std::lround(kSmallestBake * std::exp2(static_cast<double>(step) / kStepsPerOctave)));
    if (size >= kLargestBake) return kLargestBake;
    if (static_cast<float>(size) >= linePixels) return size;
  }
}

FontAtlas& FontCache::Atlas(const text::FontFace& font, float linePixels) {
  const int size = BakedPixelHeight(linePixels);
  // Indexing inserts a null entry for a new font or size.
  auto& atlas = atlases_[&font][size];
  if (!atlas) atlas = std::make_unique<FontAtlas>(renderer_, font, size);
  return *atlas;
}

}  // namespace kc::sdl
