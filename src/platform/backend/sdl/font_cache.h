#pragma once
// Glyph atlases of each font by pixel size. Sizes are rounded up to a few steps per
// octave, so a label whose scale is tweened draws from one atlas (scaled a little)
// instead of baking a new one every frame.
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/backend/sdl/font_atlas.h"

namespace kc::sdl {

// The atlas size that draws lines `linePixels` high: the next step at or above it,
// from 8 up to 256 pixels (bigger text is scaled up from 256).
int BakedPixelHeight(float linePixels);

class FontCache {
 public:
  explicit FontCache(SDL_Renderer* renderer) : renderer_(renderer) {}

  // `font` must outlive the cache (the asset folder keeps its fonts for the run).
  FontAtlas& Atlas(const text::FontFace& font, float linePixels);

 private:
  SDL_Renderer* renderer_;
  std::unordered_map<const text::FontFace*, std::map<int, std::unique_ptr<FontAtlas>>> atlases_;  // by pixel height
};

}  // namespace kc::sdl
