#include "platform/backend/sdl/font_atlas.h"

#include <algorithm>
#include <cmath>

namespace kc::sdl {

namespace {

// Glyphs keep a pixel of space around them, so linear filtering does not pick up
// a neighbour's edge.
constexpr int kPadding = 1;
// The largest texture every phone's GPU takes.
constexpr int kMaxSide = 2048;

int NextPowerOfTwo(int n) {
  int p = 64;
  while (p < n) p *= 2;
  return p;
}

}  // namespace

FontAtlas::FontAtlas(SDL_Renderer* renderer, const stbtt_fontinfo& font, int pixelHeight)
    : renderer_(renderer),
      font_(font),
      pixelHeight_(pixelHeight),
      scale_(stbtt_ScaleForPixelHeight(&font, static_cast<float>(pixelHeight))) {
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&font_, &ascent, &descent, &lineGap);
  ascent_ = static_cast<float>(ascent) * scale_;
  // Room for a line of several glyphs at first; more shelves are added below it.
  width_ = std::min(kMaxSide, NextPowerOfTwo(pixelHeight * 8));
  height_ = std::min(kMaxSide, NextPowerOfTwo(pixelHeight * 2));
  coverage_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
}

const Glyph* FontAtlas::Find(char32_t codepoint) {
  if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return &it->second;
  if (unplaceable_.count(codepoint)) return nullptr;

  Glyph glyph;
  glyph.index = stbtt_FindGlyphIndex(&font_, static_cast<int>(codepoint));
  int advance = 0, leftBearing = 0;
  stbtt_GetGlyphHMetrics(&font_, glyph.index, &advance, &leftBearing);
  glyph.advance = static_cast<float>(advance) * scale_;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&font_, glyph.index, scale_, scale_, &x0, &y0, &x1, &y1);
  glyph.left = static_cast<float>(x0);
  glyph.top = static_cast<float>(y0);
  const int w = x1 - x0, h = y1 - y0;
  if (w > 0 && h > 0) {
    SDL_Point at{};
    if (!Reserve(w, h, at)) {
      unplaceable_.insert(codepoint);
      return nullptr;
    }
    std::uint8_t* out = coverage_.data() + static_cast<std::size_t>(at.y) * static_cast<std::size_t>(width_) +
                        static_cast<std::size_t>(at.x);
    stbtt_MakeGlyphBitmap(&font_, out, w, h, width_, scale_, scale_, glyph.index);
    glyph.source = {at.x, at.y, w, h};
    Upload(glyph.source);
  }
  return &(glyphs_[codepoint] = glyph);
}

float FontAtlas::Kerning(const Glyph& left, const Glyph& right) const {
  return static_cast<float>(stbtt_GetGlyphKernAdvance(&font_, left.index, right.index)) * scale_;
}

bool FontAtlas::Reserve(int w, int h, SDL_Point& at) {
  if (w + 2 * kPadding > width_) return false;
  if (shelf_.x + w + 2 * kPadding > width_) {
    shelf_ = {0, shelf_.y + shelfHeight_};
    shelfHeight_ = 0;
  }
  while (shelf_.y + h + 2 * kPadding > height_)
    if (!Grow()) return false;
  at = {shelf_.x + kPadding, shelf_.y + kPadding};
  shelf_.x += w + 2 * kPadding;
  shelfHeight_ = std::max(shelfHeight_, h + 2 * kPadding);
  return true;
}

// Doubles the height; glyphs already placed keep their places, and the texture is
// made again at the new size by the next upload.
bool FontAtlas::Grow() {
  if (height_ >= kMaxSide) return false;
  height_ *= 2;
  coverage_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
  texture_.reset();
  return true;
}

void FontAtlas::MakeTexture() {
  texture_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width_, height_));
  if (!texture_) return;
  SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeLinear);
  // A new texture's pixels are undefined: fill all of it from the coverage.
  Upload({0, 0, width_, height_});
}

void FontAtlas::Upload(const SDL_Rect& area) {
  if (!texture_) {
    MakeTexture();
    return;
  }
  // White ink whose alpha is the coverage; the label's colour is applied when drawing.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h) * 4, 255);
  for (int y = 0; y < area.h; ++y)
    for (int x = 0; x < area.w; ++x)
      rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(area.w) + static_cast<std::size_t>(x)) * 4 + 3] =
          coverage_[static_cast<std::size_t>(area.y + y) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(area.x + x)];
  SDL_UpdateTexture(texture_.get(), &area, rgba.data(), area.w * 4);
}

}  // namespace kc::sdl
