// Any bytes as a picture, through the same checks and decoder the game uses: a
// size within bounds and RGBA pixels of that size, or a refusal.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/assets/png_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  int width = 0, height = 0;
  const bool sized = kc::PngSize(bytes, width, height);
  if (sized && (width <= 0 || height <= 0 || width > kc::kMaxPictureSide || height > kc::kMaxPictureSide))
    std::abort();
  kc::RgbaPicture picture;
  std::string error;
  if (kc::DecodePng(bytes, picture, error)) {
    if (!sized || picture.width != width || picture.height != height) std::abort();
    // Touch the last pixel, so a buffer shorter than its size shows.
    volatile std::uint8_t last = picture.pixels.get()[static_cast<std::size_t>(width) * height * 4 - 1];
    (void)last;
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
