#include "platform/backend/sdl/font_atlas.h"

#include <algorithm>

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

FontAtlas::FontAtlas(SDL_Renderer* renderer, const text::FontFace& font, int pixelHeight)
    : renderer_(renderer), font_(font), pixelHeight_(pixelHeight) {
  // Room for a line of several glyphs at first; more shelves are added below it.
  width_ = std::min(kMaxSide, NextPowerOfTwo(pixelHeight * 8));
  height_ = std::min(kMaxSide, NextPowerOfTwo(pixelHeight * 2));
  coverage_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
}

const Glyph* FontAtlas::Find(unsigned glyphIndex) {
  if (auto it = glyphs_.find(glyphIndex); it != glyphs_.end()) return &it->second;
  if (unplaceable_.count(glyphIndex)) return nullptr;

  const text::GlyphBitmap bitmap = font_.Rasterise(glyphIndex, pixelHeight_);
  Glyph glyph;
  glyph.left = static_cast<float>(bitmap.left);
  glyph.top = static_cast<float>(-bitmap.top);
  const int w = bitmap.width, h = bitmap.height;
  if (w > 0 && h > 0) {
    SDL_Point at{};
    if (!Reserve(w, h, at)) {
      unplaceable_.insert(glyphIndex);
      return nullptr;
    }
    for (int y = 0; y < h; ++y)
      std::copy_n(bitmap.coverage.begin() + static_cast<std::ptrdiff_t>(y) * w, w,
                  coverage_.begin() + static_cast<std::ptrdiff_t>(at.y + y) * width_ + at.x);
    glyph.source = {at.x, at.y, w, h};
    Upload(glyph.source);
  }
  return &(glyphs_[glyphIndex] = glyph);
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
