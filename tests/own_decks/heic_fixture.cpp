/*
 * Turns a PNG into a HEIC file for tests: the picture is decoded to RGBA, copied row by row into a
 * libheif image, encoded as HEVC and written out.
 */
#include "own_decks/heic_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <libheif/heif.h>

#include "platform/assets/png_picture.h"
#include "support/deck_media_fixture.h"

namespace kc::test {

void WriteHeicFromPng(const std::filesystem::path& png, const std::filesystem::path& heic) {
  RgbaPicture picture;
  std::string error;
  ASSERT_TRUE(DecodePng(ReadBytes(png), picture, error)) << png << ": " << error;
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_error result = heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
  ASSERT_EQ(result.code, heif_error_Ok) << "no HEVC encoder in this libheif: " << result.message;
  heif_encoder_set_lossy_quality(encoder, 90);
  heif_image* image = nullptr;
  heif_image_create(picture.width, picture.height, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, &image);
  heif_image_add_plane(image, heif_channel_interleaved, picture.width, picture.height, 8);
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  // Rows are copied one at a time because libheif may pad its rows: the source rows lie width * 4
  // bytes apart, the plane's rows lie stride bytes apart.
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(plane + static_cast<std::size_t>(y) * stride,
                picture.pixels.get() + static_cast<std::size_t>(y) * picture.width * 4,
                static_cast<std::size_t>(picture.width) * 4);
  result = heif_context_encode_image(context, image, encoder, nullptr, nullptr);
  // EXPECT rather than ASSERT, since ASSERT would return at once and skip the three releases
  // below; the file is written only after a good encode.
  EXPECT_EQ(result.code, heif_error_Ok) << result.message;
  if (result.code == heif_error_Ok) {
    result = heif_context_write_to_file(context, heic.string().c_str());
    EXPECT_EQ(result.code, heif_error_Ok) << result.message;
  }
  heif_image_release(image);
  heif_encoder_release(encoder);
  heif_context_free(context);
}

}  // namespace kc::test
