#include "platform/assets/png_picture.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <stb_image.h>

namespace kc {
namespace {

bool HasPngSignature(std::string_view bytes) {
  static constexpr char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  return bytes.size() >= sizeof kSignature && std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

bool FitsDecoder(std::string_view bytes) { return bytes.size() <= static_cast<std::size_t>(INT_MAX); }

std::uint32_t ReadBigEndian32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return std::uint32_t{u[0]} << 24 | std::uint32_t{u[1]} << 16 | std::uint32_t{u[2]} << 8 | u[3];
}

// The decoder trusts two things in a file that it should not, so they are
// checked first: it grows its buffer to the length a chunk claims before it
// reads the chunk (a small file claiming a gigabyte takes a gigabyte), and an
// empty first image data chunk makes it do arithmetic on a null pointer. No
// encoder writes either; every chunk must fit in the file, up to the end chunk.
bool ChunksSound(std::string_view bytes) {
  constexpr std::size_t kChunkOverhead = 12;  // length, type, checksum
  bool seenImageData = false;
  for (std::size_t at = 8; bytes.size() - at >= kChunkOverhead;) {
    const std::uint32_t length = ReadBigEndian32(bytes.data() + at);
    if (length > bytes.size() - at - kChunkOverhead) return false;
    const std::string_view type = bytes.substr(at + 4, 4);
    if (type == "IEND") return true;
    if (type == "IDAT") {
      if (!seenImageData && length == 0) return false;
      seenImageData = true;
    }
    at += kChunkOverhead + length;
  }
  return false;
}

const stbi_uc* Data(std::string_view bytes) { return reinterpret_cast<const stbi_uc*>(bytes.data()); }

}  // namespace

void RgbaPicture::Free::operator()(std::uint8_t* pixels) const { stbi_image_free(pixels); }

bool PngSize(std::string_view bytes, int& width, int& height) {
  int channels = 0;
  if (!HasPngSignature(bytes) || !FitsDecoder(bytes) || !ChunksSound(bytes) ||
      !stbi_info_from_memory(Data(bytes), static_cast<int>(bytes.size()), &width, &height, &channels))
    return false;
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

bool DecodePng(std::string_view bytes, RgbaPicture& out, std::string& error) {
  int width = 0, height = 0, channels = 0;
  if (!PngSize(bytes, width, height)) {
    error = "not a PNG picture of at most " + std::to_string(kMaxPictureSide) + " pixels a side";
    return false;
  }
  out.pixels.reset(stbi_load_from_memory(Data(bytes), static_cast<int>(bytes.size()), &width, &height, &channels, 4));
  if (!out.pixels) {
    error = std::string("cannot decode the picture (") + stbi_failure_reason() + ")";
    return false;
  }
  out.width = width;
  out.height = height;
  return true;
}

}  // namespace kc
