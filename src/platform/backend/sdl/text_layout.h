#pragma once
// Where each glyph of a label goes: lines ("\n" breaks one) `lineHeight` pixels
// apart, each centred on x = 0, the block of lines centred on y = 0, y downwards.
#include <string>
#include <vector>

#include "platform/backend/sdl/font_atlas.h"

namespace kc::sdl {

struct GlyphQuad {
  SDL_Rect source;  // in the atlas
  SDL_FRect dest;   // pixels from the label's centre
};

// Code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

std::vector<GlyphQuad> LayOutText(FontAtlas& atlas, const std::string& utf8, float lineHeight);

}  // namespace kc::sdl
