#pragma once
// Where each glyph of a laid-out label goes on the screen at one line height in
// pixels: the block centred on (0, 0), y downwards, each line centred.
#include <vector>

#include "platform/backend/sdl/font_atlas.h"
#include "platform/text/text_layout.h"

namespace kc::sdl {

struct GlyphQuad {
  SDL_Rect source;  // in the atlas
  SDL_FRect dest;   // pixels from the label's centre
};

std::vector<GlyphQuad> PlaceGlyphs(FontAtlas& atlas, const text::TextBlock& block, float lineHeight);

}  // namespace kc::sdl
