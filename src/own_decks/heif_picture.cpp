/*
 * Recognises HEIC/HEIF photos by their first bytes and decodes them to tightly packed RGBA rows.
 * IsHeifPicture works in every build, while DecodeHeifPicture has two bodies: one uses libheif,
 * the other only sets an error telling how to convert the photo. The decoder goes from context to
 * image handle to decoded image, and checks the size between the last two steps.
 */
#include "own_decks/heif_picture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#ifdef KC_HAVE_HEIF
#include <libheif/heif.h>
#endif

namespace kc::decks {

bool IsHeifPicture(const unsigned char* bytes, std::size_t size) {
  // A file starts with a four-byte box size, then ftyp, then the four-byte brand, so 12 bytes are
  // the least that can be judged. The texts in the file have no ending zero, hence memcmp with a
  // length of 4.
  if (size < 12 || std::memcmp(bytes + 4, "ftyp", 4) != 0) return false;
  // The major brand; AVIF, the same container with another codec, is not among them.
  static constexpr std::array<const char*, 8> kBrands = {"heic", "heix", "hevc", "hevx",
                                                        "heim", "heis", "mif1", "msf1"};
  return std::any_of(kBrands.begin(), kBrands.end(),
                     [&](const char* brand) { return std::memcmp(bytes + 8, brand, 4) == 0; });
}

#ifdef KC_HAVE_HEIF

namespace {

void ReleaseImage(const heif_image* image) { heif_image_release(image); }
void ReleaseHandle(const heif_image_handle* handle) { heif_image_handle_release(handle); }

}  // namespace

bool DecodeHeifPicture(const unsigned char* bytes, std::size_t size, long long maxPixels, int& width, int& height,
                       std::vector<unsigned char>& rgba, std::string& error) {
  // The context is declared first and so freed last, after the handle and the image taken from it.
  const std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(), heif_context_free);
  if (!context) {
    error = "cannot be decoded (out of memory)";
    return false;
  }
  // The error texts start with a verb, so that a caller can put the file's name in front. A
  // missing libheif message is replaced, because building a string from null is not allowed.
  const auto damaged = [&](const heif_error& e) {
    error = std::string("is a damaged HEIC/HEIF photo (") + (e.message ? e.message : "unknown") +
            "); save it again as JPEG";
    return false;
  };
  // libheif reads the caller's bytes in place, so they must stay unchanged until the context is
  // freed at the end of this function.
  heif_error result = heif_context_read_from_memory_without_copy(context.get(), bytes, size, nullptr);
  if (result.code != heif_error_Ok) return damaged(result);
  heif_image_handle* rawHandle = nullptr;
  result = heif_context_get_primary_image_handle(context.get(), &rawHandle);
  if (result.code != heif_error_Ok) return damaged(result);
  const std::unique_ptr<const heif_image_handle, void (*)(const heif_image_handle*)> handle(rawHandle, ReleaseHandle);
  const int w = heif_image_handle_get_width(rawHandle), h = heif_image_handle_get_height(rawHandle);
  if (w <= 0 || h <= 0) {
    error = "is a HEIC/HEIF photo without an image; save it again as JPEG";
    return false;
  }
  // This is checked before decoding, which is what takes the memory for the pixels. The product is
  // made in long long: 50,000 x 50,000 is 2.5 billion, too much for a 32-bit int.
  if (static_cast<long long>(w) * h > maxPixels) {
    error = "is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than 100 megapixels; make it smaller";
    return false;
  }
  heif_image* rawImage = nullptr;
  result = heif_decode_image(rawHandle, &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr);
  if (result.code != heif_error_Ok) return damaged(result);
  const std::unique_ptr<const heif_image, void (*)(const heif_image*)> image(rawImage, ReleaseImage);
  int stride = 0;
  const std::uint8_t* plane = heif_image_get_plane_readonly(rawImage, heif_channel_interleaved, &stride);
  // The decoded size, which the file's rotation may have turned.
  width = heif_image_get_width(rawImage, heif_channel_interleaved);
  height = heif_image_get_height(rawImage, heif_channel_interleaved);
  // width and height are already overwritten here, so after a false result the caller must not use
  // them; rgba is still untouched. A stride below width * 4 would make the copy read past a row.
  if (!plane || width <= 0 || height <= 0 || stride < width * 4) {
    error = "is a HEIC/HEIF photo this tool cannot decode; save it again as JPEG";
    return false;
  }
  // libheif may pad its rows, for instance 16 bytes for 3 pixels that need 12, so the rows are
  // copied one by one and the result has no gaps.
  rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    std::memcpy(&rgba[static_cast<std::size_t>(y) * width * 4], plane + static_cast<std::size_t>(y) * stride,
                static_cast<std::size_t>(width) * 4);
  return true;
}

#else

// Sets only the error and leaves the size and pixels as the caller had them.
bool DecodeHeifPicture(const unsigned char* /*bytes*/, std::size_t /*size*/, long long /*maxPixels*/, int& /*width*/,
                       int& /*height*/, std::vector<unsigned char>& /*rgba*/, std::string& error) {
  error = "is a HEIC/HEIF photo, which this build cannot read; save it as JPEG (on an iPhone: Settings, Camera, "
          "Formats, Most Compatible)";
  return false;
}

#endif

}  // namespace kc::decks
