#pragma once
// One font at one pixel size: glyphs are rasterised (by FreeType, through the
// engine's FontFace) the first time they are needed and kept in one texture, so
// drawing text is a run of copies from it. The texture grows (to a limit) as more
// glyphs arrive.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/backend/sdl/sdl_handles.h"
#include "platform/text/font_face.h"

namespace kc::sdl {

struct Glyph {
  SDL_Rect source{0, 0, 0, 0};  // in the atlas; empty for a glyph with no ink (a space)
  float left = 0;  // from the pen position to the bitmap's left edge, pixels
  float top = 0;   // from the baseline to the bitmap's top edge, pixels, downwards
};

class FontAtlas {
 public:
  // `font` must outlive the atlas.
  FontAtlas(SDL_Renderer* renderer, const text::FontFace& font, int pixelHeight);

  // The glyph of a glyph index, baked on first use; null when the atlas is full.
  const Glyph* Find(unsigned glyphIndex);

  int PixelHeight() const { return pixelHeight_; }  // ascent to descent
  // Null until a glyph with ink has been baked, or if SDL could not make one.
  SDL_Texture* Texture() const { return texture_.get(); }

 private:
  bool Reserve(int w, int h, SDL_Point& at);
  bool Grow();
  void MakeTexture();
  void Upload(const SDL_Rect& area);

  SDL_Renderer* renderer_;
  const text::FontFace& font_;
  int pixelHeight_;
  int width_;
  int height_;
  std::vector<std::uint8_t> coverage_;  // width_ x height_, one byte a pixel
  TexturePtr texture_;
  SDL_Point shelf_{0, 0};  // where the next glyph goes on the current shelf
  int shelfHeight_ = 0;
  std::unordered_map<unsigned, Glyph> glyphs_;
  std::unordered_set<unsigned> unplaceable_;  // too big for the atlas at its largest
};

}  // namespace kc::sdl
