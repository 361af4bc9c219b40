#pragma once
// Lays text out as it will be drawn: lines of glyphs at pen positions, measured
// with the font's own unhinted metrics, so a headless run measures exactly what a
// screen shows. In a box, text wraps at spaces and shrinks down to a smallest size;
// only when even that does not fit is a word broken, and if the broken lines are
// still too tall the text shrinks further: it never leaves its box.
#include <string>
#include <vector>

#include "platform/text/font_face.h"

namespace kc::text {

// Code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

struct PlacedGlyph {
  unsigned index = 0;  // the font's glyph index
  float x = 0;         // pen position from the start of the line, in lines
};

struct TextLine {
  std::vector<PlacedGlyph> glyphs;
  // The line's extent from the start of its pen run, in lines: the ink and the
  // advances together (left is at most 0).
  float left = 0;
  float right = 0;
  float Width() const { return right - left; }
};

// Where text may go: `size` is the height of a line; with a `width` the text is
// fitted into width x height (a height of 0 leaves the height free), shrinking no
// smaller than `minSize` before it breaks words (0: the text does not shrink).
// All in the same units (a label's world units at scale 1).
struct TextBox {
  float size = 0;
  float width = 0;
  float height = 0;
  float minSize = 0;
};

// Lines `size` apart, each centred on x = 0, the block centred on y = 0.
struct TextBlock {
  const FontFace* font = nullptr;  // whose glyph indices the lines hold
  float size = 0;    // the line height chosen
  float ascent = 0;  // from the top of a line to its baseline, in lines
  std::vector<TextLine> lines;

  float Width() const;  // of the widest line, in the units of `size`
  float Height() const { return size * static_cast<float>(lines.size()); }
};

// One line of text as the font sets it (no breaking).
TextLine SetLine(const FontFace& font, const std::u32string& line);

// "\n" always starts a new line; with no box width that is the only break.
TextBlock LayOut(const FontFace& font, const std::string& utf8, const TextBox& box);

}  // namespace kc::text
