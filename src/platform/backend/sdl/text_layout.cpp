#include "platform/backend/sdl/text_layout.h"

namespace kc::sdl {

std::vector<GlyphQuad> PlaceGlyphs(FontAtlas& atlas, const text::TextBlock& block, float lineHeight) {
  // Glyphs come from an atlas baked at a size near the line height and are scaled
  // to it; pen positions come from the layout itself.
  const float scale = lineHeight / static_cast<float>(atlas.PixelHeight());
  const float blockTop = -lineHeight * static_cast<float>(block.lines.size()) / 2;
  std::vector<GlyphQuad> quads;
  for (std::size_t i = 0; i < block.lines.size(); ++i) {
    const text::TextLine& line = block.lines[i];
    const float baseline = blockTop + lineHeight * (static_cast<float>(i) + block.ascent);
    const float start = -(line.left + line.right) / 2 * lineHeight;
    for (const text::PlacedGlyph& placed : line.glyphs) {
      const Glyph* glyph = atlas.Find(placed.index);
      if (!glyph || glyph->source.w <= 0) continue;
      quads.push_back({glyph->source,
                       {start + placed.x * lineHeight + glyph->left * scale, baseline + glyph->top * scale,
                        static_cast<float>(glyph->source.w) * scale, static_cast<float>(glyph->source.h) * scale}});
    }
  }
  return quads;
}

}  // namespace kc::sdl
