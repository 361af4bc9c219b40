#include "platform/backend/sdl/frame_image.h"

#include <stb_image_write.h>

#include "platform/core/file_io.h"

namespace kc::sdl {

Rgba8 FrameImage::At(int x, int y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool WritePng(const FrameImage& image, const std::string& path, std::string& error) {
  if (image.width <= 0 || image.height <= 0) {
    error = path + ": there is no frame to write";
    return false;
  }
  // Encoded in memory and written here: the encoder's own file writing does not
  // check its writes, so a full disk would pass for success.
  std::string png;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  std::string why;
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4) ||
      !WriteWholeFile(path, png, why)) {
    error = path + ": cannot write the PNG file" + (why.empty() ? "" : ": " + why);
    return false;
  }
  return true;
}

}  // namespace kc::sdl
