#pragma once
// One font at one pixel size: glyphs are rendered by stb_truetype the first time
// they are needed and kept in one texture, so drawing text is a run of copies from
// it. The texture grows (to a limit) as more glyphs arrive.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <stb_truetype.h>

#include "platform/backend/sdl/sdl_handles.h"

namespace kc::sdl {

struct Glyph {
  SDL_Rect source{0, 0, 0, 0};  // in the atlas; empty for a glyph with no ink (a space)
  float left = 0;     // from the pen position to the bitmap's left edge, pixels
  float top = 0;      // from the baseline to the bitmap's top edge, pixels, downwards
  float advance = 0;  // pen movement after the glyph, pixels
  int index = 0;      // the font's glyph index, for kerning
};

class FontAtlas {
 public:
  // `font` must outlive the atlas.
  FontAtlas(SDL_Renderer* renderer, const stbtt_fontinfo& font, int pixelHeight);

  // The glyph for a code point, baked on first use; null when the atlas is full.
  const Glyph* Find(char32_t codepoint);
  // Extra pen movement between two glyphs, pixels.
  float Kerning(const Glyph& left, const Glyph& right) const;

  int PixelHeight() const { return pixelHeight_; }  // ascent to descent
  float Ascent() const { return ascent_; }
  // Null until a glyph with ink has been baked, or if SDL could not make one.
  SDL_Texture* Texture() const { return texture_.get(); }

 private:
  bool Reserve(int w, int h, SDL_Point& at);
  bool Grow();
  void MakeTexture();
  void Upload(const SDL_Rect& area);

  SDL_Renderer* renderer_;
  const stbtt_fontinfo& font_;
  int pixelHeight_;
  float scale_;
  float ascent_;
  int width_;
  int height_;
  std::vector<std::uint8_t> coverage_;  // width_ x height_, one byte a pixel
  TexturePtr texture_;
  SDL_Point shelf_{0, 0};  // where the next glyph goes on the current shelf
  int shelfHeight_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::unordered_set<char32_t> unplaceable_;  // too big for the atlas at its largest
};

}  // namespace kc::sdl
