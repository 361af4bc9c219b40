#include "platform/assets/png_picture.h"

#include <algorithm>
#include <climits>

#include <stb_image.h>

namespace kc {
namespace {

bool HasPngSignature(std::string_view bytes) {
  static constexpr char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  return bytes.size() >= sizeof kSignature && std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

bool FitsDecoder(std::string_view bytes) { return bytes.size() <= static_cast<std::size_t>(INT_MAX); }

const stbi_uc* Data(std::string_view bytes) { return reinterpret_cast<const stbi_uc*>(bytes.data()); }

}  // namespace

void RgbaPicture::Free::operator()(std::uint8_t* pixels) const { stbi_image_free(pixels); }

bool PngSize(std::string_view bytes, int& width, int& height) {
  int channels = 0;
  if (!HasPngSignature(bytes) || !FitsDecoder(bytes) ||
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
