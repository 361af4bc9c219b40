#include "platform/text/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace kc::text {

namespace {

// Larger than any font the game ships (a few hundred kilobytes) by far; a bigger
// "font" is a mistake, and is not read into memory.
constexpr std::uintmax_t kLargestFontFile = 32u << 20;
// A glyph drawn wider or taller than this many line heights is a damaged outline;
// rendering it would only spend memory.
constexpr long kLargestGlyphInLines = 8;
constexpr int kLargestPixelHeight = 2048;

std::vector<FT_Byte> LoadTable(FT_Face face, FT_ULong tag) {
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0) return {};
  std::vector<FT_Byte> table(length);
  if (length > 0 && FT_Load_Sfnt_Table(face, tag, 0, table.data(), &length) != 0) return {};
  return table;
}

// FreeType reads a glyph whose place in 'glyf' is out of range as an empty glyph,
// so a font with a damaged index would draw as scattered blanks. Its offsets must
// rise and stay inside 'glyf': otherwise the font is refused as a whole.
bool HasSoundGlyphIndex(FT_Face face) {
  const TT_Header* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
  FT_ULong glyfLength = 0;
  if (!head || FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &glyfLength) != 0) return true;  // no outlines of this kind
  const std::vector<FT_Byte> loca = LoadTable(face, TTAG_loca);
  const bool shortOffsets = head->Index_To_Loc_Format == 0;
  const std::size_t entrySize = shortOffsets ? 2 : 4;
  const std::size_t entries = static_cast<std::size_t>(face->num_glyphs) + 1;
  if (loca.size() < entries * entrySize) return false;
  unsigned long previous = 0;
  for (std::size_t i = 0; i < entries; ++i) {
    const FT_Byte* at = loca.data() + i * entrySize;
    const unsigned long offset = shortOffsets ? (static_cast<unsigned long>(at[0]) << 8 | at[1]) * 2
                                              : static_cast<unsigned long>(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3];
    if (offset < previous || offset > glyfLength) return false;
    previous = offset;
  }
  return true;
}

}  // namespace

struct FontFace::Handles {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Handles() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

FontFace::FontFace(std::unique_ptr<Handles> handles, std::vector<std::uint8_t> bytes)
    : bytes_(std::move(bytes)), handles_(std::move(handles)) {}

FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::FromBytes(std::vector<std::uint8_t> bytes, std::string& error) {
  auto handles = std::make_unique<Handles>();
  if (FT_Init_FreeType(&handles->library) != 0) {
    error = "FreeType could not start";
    return nullptr;
  }
  // The face reads from the bytes for as long as it lives, so they move into the
  // FontFace first and the face is opened on the moved copy.
  std::unique_ptr<FontFace> font(new FontFace(std::move(handles), std::move(bytes)));
  Handles& h = *font->handles_;
  if (font->bytes_.empty() ||
      FT_New_Memory_Face(h.library, font->bytes_.data(), static_cast<FT_Long>(font->bytes_.size()), 0, &h.face) != 0) {
    error = "not a font FreeType can read";
    return nullptr;
  }
  const FT_Face face = h.face;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    error = "not a scalable font";
    return nullptr;
  }
  if (!HasSoundGlyphIndex(face)) {
    error = "damaged font: its glyph index ('loca') points outside its outlines";
    return nullptr;
  }
  const long ascender = face->ascender, descender = face->descender;
  // Lines are the font's ascent-to-descent height apart; a font whose vertical
  // metrics are damaged falls back to its em square.
  const long line = ascender - descender > 0 ? ascender - descender : face->units_per_EM;
  font->unitsPerLine_ = static_cast<float>(line);
  font->ascent_ = std::clamp(static_cast<float>(ascender) / font->unitsPerLine_, 0.0f, 1.0f);
  if (ascender - descender <= 0) font->ascent_ = 0.8f;
  font->hasKerning_ = FT_HAS_KERNING(face);
  return font;
}

std::unique_ptr<FontFace> FontFace::FromFile(const std::string& path, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = std::filesystem::exists(path, ec) ? "not a regular file" : "file not found";
    return nullptr;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > kLargestFontFile) {
    error = ec ? "cannot read the font file" : "too large to be a font";
    return nullptr;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::ifstream in(path, std::ios::binary);
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = "cannot read the font file";
    return nullptr;
  }
  return FromBytes(std::move(bytes), error);
}

const GlyphMetrics& FontFace::Metrics(char32_t codepoint) const {
  if (auto it = metrics_.find(codepoint); it != metrics_.end()) return it->second;
  const FT_Face face = handles_->face;
  GlyphMetrics m;
  m.index = FT_Get_Char_Index(face, codepoint);
  if (FT_Load_Glyph(face, m.index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
    const FT_Glyph_Metrics& g = face->glyph->metrics;
    m.advance = static_cast<float>(g.horiAdvance) / unitsPerLine_;
    if (g.width > 0) {
      m.inkLeft = static_cast<float>(g.horiBearingX) / unitsPerLine_;
      m.inkRight = static_cast<float>(g.horiBearingX + g.width) / unitsPerLine_;
    }
  }
  return metrics_[codepoint] = m;
}

float FontFace::Kerning(unsigned leftIndex, unsigned rightIndex) const {
  if (!hasKerning_ || leftIndex == 0 || rightIndex == 0) return 0;
  FT_Vector delta{0, 0};
  if (FT_Get_Kerning(handles_->face, leftIndex, rightIndex, FT_KERNING_UNSCALED, &delta) != 0) return 0;
  return static_cast<float>(delta.x) / unitsPerLine_;
}

GlyphBitmap FontFace::Rasterise(unsigned glyphIndex, int pixelHeight) const {
  GlyphBitmap out;
  const FT_Face face = handles_->face;
  pixelHeight = std::clamp(pixelHeight, 1, kLargestPixelHeight);
  // The size whose ascent-to-descent height is `pixelHeight`, as the layout measures.
  const double ppem = static_cast<double>(pixelHeight) * face->units_per_EM / unitsPerLine_;
  const auto charSize = static_cast<FT_F26Dot6>(std::lround(std::clamp(ppem, 1.0, 16.0 * kLargestPixelHeight) * 64));
  if (FT_Set_Char_Size(face, 0, charSize, 72, 72) != 0) return out;
  if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return out;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return out;
  FT_BBox box;
  FT_Outline_Get_CBox(&slot->outline, &box);
  const long limit = kLargestGlyphInLines * pixelHeight * 64;
  if (box.xMax - box.xMin > limit || box.yMax - box.yMin > limit) return out;
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return out;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0) return out;
  out.width = static_cast<int>(bitmap.width);
  out.height = static_cast<int>(bitmap.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  // A negative pitch stores rows from the bottom up.
  const int pitch = bitmap.pitch;
  const unsigned char* firstRow = pitch >= 0 ? bitmap.buffer : bitmap.buffer - pitch * (out.height - 1);
  for (int y = 0; y < out.height; ++y)
    std::copy_n(firstRow + static_cast<std::ptrdiff_t>(y) * pitch, out.width,
                out.coverage.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
  return out;
}

}  // namespace kc::text
