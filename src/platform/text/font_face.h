#pragma once
// One font file read through FreeType: the metrics the text layout needs (in font
// units, unhinted, so text measures the same at every size it is drawn) and glyph
// coverage bitmaps at a pixel size. FreeType checks every table it reads, so a
// damaged font fails to load or yields empty glyphs instead of reading out of bounds.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kc::text {

// Horizontal metrics of one glyph, in lines: 1.0 is the font's ascent-to-descent height.
struct GlyphMetrics {
  unsigned index = 0;   // the font's glyph index (0: the font has no such character)
  float advance = 0;    // pen movement after the glyph
  float inkLeft = 0;    // from the pen position to the left edge of the ink
  float inkRight = 0;   // from the pen position to the right edge of the ink
};

// A glyph's ink at one pixel size: one coverage byte a pixel, rows from the top.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;  // from the pen position to the bitmap's left edge, pixels
  int top = 0;   // from the baseline up to the bitmap's top edge, pixels
  std::vector<std::uint8_t> coverage;
};

class FontFace {
 public:
  // Null with `error` set ("not a font FreeType can read") for bytes that are not a
  // usable scalable font.
  static std::unique_ptr<FontFace> FromBytes(std::vector<std::uint8_t> bytes, std::string& error);
  // Reads a regular file of at most a few megabytes; null with `error` set otherwise.
  static std::unique_ptr<FontFace> FromFile(const std::string& path, std::string& error);

  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // From the top of a line to its baseline, in lines.
  float Ascent() const { return ascent_; }
  // Cached; a character the font lacks measures as its missing-glyph box.
  const GlyphMetrics& Metrics(char32_t codepoint) const;
  // Extra pen movement between two glyphs, in lines.
  float Kerning(unsigned leftIndex, unsigned rightIndex) const;
  // The ink of a glyph drawn `pixelHeight` pixels from ascent to descent; empty for a
  // glyph with no ink, or one whose outline is absurdly large.
  GlyphBitmap Rasterise(unsigned glyphIndex, int pixelHeight) const;

 private:
  struct Handles;
  FontFace(std::unique_ptr<Handles> handles, std::vector<std::uint8_t> bytes);

  std::vector<std::uint8_t> bytes_;  // FreeType reads the font from here for its whole life
  std::unique_ptr<Handles> handles_;
  float unitsPerLine_ = 1;
  float ascent_ = 0;
  bool hasKerning_ = false;
  mutable std::unordered_map<char32_t, GlyphMetrics> metrics_;
};

}  // namespace kc::text
