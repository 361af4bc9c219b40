#pragma once
// Damaged copies of a shipped font, made from its bytes: the faults that once read
// out of bounds in a font reader.
#include <cstdint>
#include <string>
#include <vector>

namespace kc::test {

std::vector<std::uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Every second entry of the glyph index ('loca') set to 0xffff.
std::vector<std::uint8_t> WithBrokenGlyphIndex(std::vector<std::uint8_t> font);
// The first `fraction` of the file.
std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> font, double fraction);

}  // namespace kc::test
