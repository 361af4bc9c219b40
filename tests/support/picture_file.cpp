/*
 * Decodes an image file into a picture that owns its pixels.
 */
#include "support/picture_file.h"

#include <gtest/gtest.h>
#include <stb_image.h>

namespace kc::test {

Picture ReadPicture(const std::filesystem::path& file) {
  Picture p;
  int channels = 0;
  // The 4 makes stb_image give RGBA whatever the file holds, so an 8 x 8 picture is always 256
  // bytes.
  unsigned char* pixels = stbi_load(file.c_str(), &p.width, &p.height, &channels, 4);
  if (!pixels) {
    ADD_FAILURE() << file << ": " << stbi_failure_reason();
    return Picture{};
  }
  p.rgba.assign(pixels, pixels + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
  stbi_image_free(pixels);
  return p;
}

}  // namespace kc::test
