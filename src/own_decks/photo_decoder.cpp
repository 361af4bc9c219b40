#include "own_decks/photo_decoder.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <memory>

#ifdef KC_HAVE_LIBJPEG
#include <jpeglib.h>
#endif

// The game's own build of stb_image reads PNG only; photos are JPEG too, so the
// deck code keeps a private copy of the decoder in this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace kc::decks {

namespace {

int ClampedSize(std::size_t size) { return static_cast<int>(std::min<std::size_t>(size, INT_MAX)); }

#ifdef KC_HAVE_LIBJPEG
bool IsJpeg(const unsigned char* bytes, std::size_t size) { return size >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8; }

// libjpeg reports a fatal error by calling error_exit, which must not return: it
// jumps back to DecodeJpeg with the message kept. Warnings (a file cut short is
// drawn grey to its end, as stb_image does) are not printed.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf back;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnJpegError(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->back, 1);
}

void OnJpegMessage(j_common_ptr, int) {}

// Only plain C objects live between the setjmp and a jump back to it; the photo's
// pixels are sized in a vector made before it.
bool DecodeJpeg(const unsigned char* bytes, std::size_t size, int longerSide, Photo& photo, std::string& error) {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = OnJpegError;
  errors.manager.emit_message = OnJpegMessage;
  if (setjmp(errors.back)) {
    jpeg_destroy_decompress(&info);
    error = errors.message;
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // Within a sixteenth of the size asked for is near enough: a phone's 4032-pixel
  // side at an eighth (504) makes a 512-pixel card stretched by under 2 %, which
  // no one sees, for half the time of a quarter and its larger resize.
  const unsigned longer = std::max(info.image_width, info.image_height);
  const unsigned enough = static_cast<unsigned>(std::max(longerSide, 1)) * 15 / 16;
  unsigned denom = 8;
  while (denom > 1 && (longer + denom - 1) / denom < enough) denom /= 2;
  info.scale_num = 1;
  info.scale_denom = denom;
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  photo.width = static_cast<int>(info.output_width);
  photo.height = static_cast<int>(info.output_height);
  photo.rgba.resize(static_cast<std::size_t>(info.output_width) * info.output_height * 4);
  const std::size_t stride = static_cast<std::size_t>(info.output_width) * 4;
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = photo.rgba.data() + info.output_scanline * stride;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}
#endif

}  // namespace

bool PhotoSize(const unsigned char* bytes, std::size_t size, int& width, int& height) {
  int channels = 0;
  return stbi_info_from_memory(bytes, ClampedSize(size), &width, &height, &channels) != 0;
}

bool DecodePhoto(const unsigned char* bytes, std::size_t size, int longerSide, Photo& photo, std::string& error) {
  photo = {};
#ifdef KC_HAVE_LIBJPEG
  if (IsJpeg(bytes, size)) {
    if (DecodeJpeg(bytes, size, longerSide, photo, error)) return true;
    photo = {};
    return false;
  }
#else
  (void)longerSide;
#endif
  int channels = 0;
  std::unique_ptr<unsigned char, decltype(&stbi_image_free)> pixels(
      stbi_load_from_memory(bytes, ClampedSize(size), &photo.width, &photo.height, &channels, 4), &stbi_image_free);
  if (!pixels) {
    error = stbi_failure_reason();
    photo = {};
    return false;
  }
  photo.rgba.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(photo.width) * photo.height * 4);
  return true;
}

}  // namespace kc::decks
