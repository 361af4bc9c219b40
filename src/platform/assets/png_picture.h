#pragma once
// PNG, the one picture format content may use: every backend can draw it. The
// decoder would take other formats too, so the signature is checked first.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kc {

// Larger than any screen needs; the limit keeps a small file that claims a vast
// picture from taking gigabytes when it is decoded.
constexpr int kMaxPictureSide = 8192;

// The size a PNG's header gives; false for anything that is not a PNG or is
// larger than kMaxPictureSide on a side.
bool PngSize(std::string_view bytes, int& width, int& height);

struct RgbaPicture {
  struct Free {
    void operator()(std::uint8_t* pixels) const;
  };
  int width = 0, height = 0;
  std::unique_ptr<std::uint8_t, Free> pixels;  // width * height * 4 bytes, rows top down
};

// False with `error` set ("not a PNG picture", "cannot decode the picture (...)").
bool DecodePng(std::string_view bytes, RgbaPicture& out, std::string& error);

}  // namespace kc
