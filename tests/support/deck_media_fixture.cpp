/*
 * Makes pictures and tones from numbers and writes them as JPEG, PNG and WAV files. SplitPicture
 * yields the packed RGB rows that both picture writers take, with the same width and height. JPEG
 * and WAV are assembled in a string and saved through WriteBytes, while stb writes the PNG itself.
 * The target folder must already exist.
 */
#include "support/deck_media_fixture.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include <stb_image_write.h>

namespace kc::test {

namespace {

void Append16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>((v >> 8) & 0xff);
}
// Low half first, so 0x12345678 is stored as 78 56 34 12.
void Append32(std::string& s, unsigned v) {
  Append16(s, v & 0xffff);
  Append16(s, v >> 16);
}

// APP1 "Exif" with a little-endian TIFF header and one IFD holding Orientation.
std::string ExifSegment(int orientation) {
  std::string tiff = "II*";
  // Added separately, because a literal would end at the zero.
  tiff += '\0';
  Append32(tiff, 8);       // the first IFD follows the header
  Append16(tiff, 1);       // one entry
  Append16(tiff, 0x0112);  // Orientation
  Append16(tiff, 3);       // SHORT
  Append32(tiff, 1);
  Append16(tiff, static_cast<unsigned>(orientation));
  // Pads the two-byte value to the four-byte field.
  Append16(tiff, 0);
  Append32(tiff, 0);  // no next IFD
  std::string body = std::string("Exif\0\0", 6) + tiff;
  // Counts its own two bytes but not the marker: 6 + 26 + 2 is 34, stored high byte first, unlike
  // the TIFF data.
  const unsigned length = static_cast<unsigned>(body.size() + 2);
  std::string segment = "\xFF\xE1";
  segment += static_cast<char>(length >> 8);
  segment += static_cast<char>(length & 0xff);
  return segment + body;
}

// stb may deliver the file in several pieces, so each is appended.
void Collect(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

std::vector<unsigned char> SplitPicture(int w, int h, double split, Rgb left, Rgb right) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // With w 10 and split 0.25, columns 0 to 2 are left.
      const Rgb c = x < split * w ? left : right;
      unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  return rgb;
}

void WriteJpeg(const std::filesystem::path& path, int w, int h, const std::vector<unsigned char>& rgb,
               int orientation) {
  std::string jpeg;
  stbi_write_jpg_to_func(Collect, &jpeg, w, h, 3, rgb.data(), 90);
  // Orientation 1 means upright and gets no Exif segment.
  if (orientation != 1) jpeg.insert(2, ExifSegment(orientation));  // right after the start-of-image marker
  WriteBytes(path, jpeg);
}

void WritePng(const std::filesystem::path& path, int w, int h, const std::vector<unsigned char>& rgb) {
  stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3);
}

void WriteToneWav(const std::filesystem::path& path, int rate, double lead, double seconds, double trail,
                  double amplitude) {
  std::string pcm;
  const int leadFrames = static_cast<int>(lead * rate), toneFrames = static_cast<int>(seconds * rate),
            trailFrames = static_cast<int>(trail * rate);
  for (int i = 0; i < leadFrames + toneFrames + trailFrames; ++i) {
    double v = 0;
    // The phase runs from the start of the file, so after a lead the tone can begin mid-cycle.
    if (i >= leadFrames && i < leadFrames + toneFrames) v = amplitude * std::sin(2 * M_PI * 300.0 * i / rate);
    // Amplitude must stay within 1 to fit 16 bits.
    Append16(pcm, static_cast<unsigned>(static_cast<std::int16_t>(std::lround(v * 32767))) & 0xffff);
  }
  std::string wav = "RIFF";
  // The 44-byte header less the 8 bytes before this count ends.
  Append32(wav, static_cast<unsigned>(36 + pcm.size()));
  wav += "WAVEfmt ";
  Append32(wav, 16);
  Append16(wav, 1);
  Append16(wav, 1);
  Append32(wav, static_cast<unsigned>(rate));
  Append32(wav, static_cast<unsigned>(rate * 2));
  Append16(wav, 2);
  Append16(wav, 16);
  wav += "data";
  Append32(wav, static_cast<unsigned>(pcm.size()));
  WriteBytes(path, wav + pcm);
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  // The temporary stream closes here, so the file is complete on return.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::filesystem::path& path) {
  // An unreadable file gives an empty string, not an exception.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace kc::test
