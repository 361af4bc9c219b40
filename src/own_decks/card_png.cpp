#include "own_decks/card_png.h"

#include <cstdlib>

#ifdef KC_HAVE_ZLIB
#include <zlib.h>

namespace {

// stb_image_write's hook for its compressor: the data deflated by zlib in one call,
// in a buffer stb frees with free().
unsigned char* DeflateQuickly(unsigned char* data, int size, int* outSize, int) {
  uLongf bound = compressBound(static_cast<uLong>(size));
  auto* out = static_cast<unsigned char*>(std::malloc(bound));
  if (!out) return nullptr;
  if (compress2(out, &bound, data, static_cast<uLong>(size), Z_BEST_SPEED) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outSize = static_cast<int>(bound);
  return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS DeflateQuickly
#endif

// A private copy of the writer, so that its compressor is ours alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace kc::decks {

bool EncodeCardPng(int w, int h, const unsigned char* rgba, std::string& png) {
  png.clear();
  const auto append = [](void* to, void* data, int size) {
    static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  return stbi_write_png_to_func(append, &png, w, h, 4, rgba, w * 4) != 0;
}

}  // namespace kc::decks
