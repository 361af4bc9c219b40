#pragma once
// A HEIC photo made on the spot, as an iPhone saves one: a PNG re-encoded with
// libheif's own HEVC encoder, so the tests need no HEIC file from elsewhere.
#include <filesystem>

namespace kc::test {

// Reads the PNG at `png` and writes it as HEIC to `heic`; fails the test if it
// cannot (no HEVC encoder in this libheif, say).
void WriteHeicFromPng(const std::filesystem::path& png, const std::filesystem::path& heic);

}  // namespace kc::test
