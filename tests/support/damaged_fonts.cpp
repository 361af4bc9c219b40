/*
 * Reads and writes font files as bytes and makes faulty copies of them. WithBrokenGlyphIndex finds
 * its tables through FindTable, which decodes the directory with BigEndian. The damaging functions
 * take the font by value, so the caller's bytes stay intact.
 */
#include "support/damaged_fonts.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kc::test {

namespace {

unsigned BigEndian(const std::vector<std::uint8_t>& d, std::size_t at, int bytes) {
  unsigned v = 0;
  // Bytes 01 02 give 258. at() throws when the read runs past the end.
  for (int i = 0; i < bytes; ++i) v = v << 8 | d.at(at + static_cast<std::size_t>(i));
  return v;
}

// Offset and length of a table, from the font's table directory.
std::pair<std::size_t, std::size_t> FindTable(const std::vector<std::uint8_t>& font, const std::string& tag) {
  const unsigned tables = BigEndian(font, 4, 2);
  for (unsigned i = 0; i < tables; ++i) {
    // Records of 16 bytes follow a 12-byte header, so record 2 starts at 44.
    const std::size_t entry = 12 + 16 * static_cast<std::size_t>(i);
    if (std::string(font.begin() + static_cast<std::ptrdiff_t>(entry), font.begin() + static_cast<std::ptrdiff_t>(entry) + 4) == tag)
      return {BigEndian(font, entry + 8, 4), BigEndian(font, entry + 12, 4)};
  }
  throw std::runtime_error("the font has no " + tag + " table");
}

}  // namespace

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> WithBrokenGlyphIndex(std::vector<std::uint8_t> font) {
  const auto [head, headLength] = FindTable(font, "head");
  // Zero here means 2-byte glyph offsets, otherwise 4-byte ones.
  const bool shortOffsets = BigEndian(font, head + 50, 2) == 0;
  const auto [loca, locaLength] = FindTable(font, "loca");
  const std::size_t entry = shortOffsets ? 2 : 4;
  // Starts at the second entry and skips every other one. A short entry becomes ff ff, a long one
  // 00 00 ff ff.
  for (std::size_t at = loca + entry; at + entry <= loca + locaLength; at += 2 * entry)
    for (std::size_t b = 0; b < entry; ++b) font[at + b] = b + 2 >= entry ? 0xff : 0;
  return font;
}

std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> font, double fraction) {
  // Rounds down: half of 1001 bytes is 500.
  font.resize(static_cast<std::size_t>(static_cast<double>(font.size()) * fraction));
  return font;
}

}  // namespace kc::test
