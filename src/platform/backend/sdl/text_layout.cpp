#include "platform/backend/sdl/text_layout.h"

namespace kc::sdl {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One line: the glyphs with their pen positions, and the line's width.
struct LineGlyphs {
  std::vector<std::pair<const Glyph*, float>> glyphs;
  float width = 0;
};

LineGlyphs MeasureLine(FontAtlas& atlas, const std::u32string& line) {
  LineGlyphs out;
  const Glyph* previous = nullptr;
  float pen = 0;
  for (char32_t c : line) {
    const Glyph* glyph = atlas.Find(c);
    if (!glyph) continue;
    if (previous) pen += atlas.Kerning(*previous, *glyph);
    out.glyphs.emplace_back(glyph, pen);
    pen += glyph->advance;
    previous = glyph;
  }
  out.width = pen;
  return out;
}

}  // namespace

std::u32string DecodeUtf8(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || text.size() - i <= static_cast<std::size_t>(extra)) {
      out += kReplacement;
      ++i;
      continue;
    }
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      ok = ok && (next >> 6) == 0x2;
      c = c << 6 | (next & 0x3F);
    }
    if (!ok) {
      out += kReplacement;
      ++i;
      continue;
    }
    out += c;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::vector<GlyphQuad> LayOutText(FontAtlas& atlas, const std::string& utf8, float lineHeight) {
  std::vector<std::u32string> lines(1);
  for (char32_t c : DecodeUtf8(utf8)) {
    if (c == U'\n') {
      lines.emplace_back();
    } else if (c != U'\r') {
      lines.back() += c;
    }
  }
  const float scale = lineHeight / static_cast<float>(atlas.PixelHeight());
  const float blockTop = -lineHeight * static_cast<float>(lines.size()) / 2;
  std::vector<GlyphQuad> quads;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const LineGlyphs line = MeasureLine(atlas, lines[i]);
    const float baseline = blockTop + lineHeight * static_cast<float>(i) + atlas.Ascent() * scale;
    const float left = -line.width * scale / 2;
    for (const auto& [glyph, pen] : line.glyphs) {
      if (glyph->source.w <= 0) continue;
      quads.push_back({glyph->source,
                       {left + (pen + glyph->left) * scale, baseline + glyph->top * scale,
                        static_cast<float>(glyph->source.w) * scale, static_cast<float>(glyph->source.h) * scale}});
    }
  }
  return quads;
}

}  // namespace kc::sdl
