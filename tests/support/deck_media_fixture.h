#pragma once
// Small media files made on the spot for the own-deck tests: photos (with an EXIF
// orientation, as phones store them), recordings and plain text posing as either.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kc::test {

struct Rgb {
  unsigned char r, g, b;
};

// A w x h picture: the left part (`split` of the width) one colour, the rest another.
std::vector<unsigned char> SplitPicture(int w, int h, double split, Rgb left, Rgb right);

// Writes `rgb` (w x h, three bytes a pixel) as a JPEG; with `orientation` 2 to 8
// an EXIF block carries it, as a phone camera writes a photo taken sideways.
void WriteJpeg(const std::filesystem::path& path, int w, int h, const std::vector<unsigned char>& rgb,
               int orientation = 1);
void WritePng(const std::filesystem::path& path, int w, int h, const std::vector<unsigned char>& rgb);

// A mono 16-bit WAV: `lead` seconds of silence, a tone of `seconds` at `amplitude`
// (0 to 1), then `trail` seconds of silence.
void WriteToneWav(const std::filesystem::path& path, int rate, double lead, double seconds, double trail,
                  double amplitude);

void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
std::string ReadBytes(const std::filesystem::path& path);

}  // namespace kc::test
