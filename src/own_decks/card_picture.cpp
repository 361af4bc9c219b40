#include "own_decks/card_picture.h"

#include "own_decks/card_png.h"
#include "own_decks/photo_decoder.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <libexif/exif-data.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>
#pragma GCC diagnostic pop

namespace kc::decks {

namespace {

// A phone photo is about 12 megapixels; far beyond that is not a photo but a mistake.
constexpr long long kMaxPixels = 100'000'000;

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
};

// Where the pixel at (x, y) of the stored image goes when shown upright, for the
// eight EXIF orientations.
void Upright(const Image& in, int orientation, Image& out) {
  const bool swaps = orientation >= 5;
  out.w = swaps ? in.h : in.w;
  out.h = swaps ? in.w : in.h;
  out.rgba.assign(static_cast<std::size_t>(out.w) * out.h * 4, 0);
  for (int y = 0; y < in.h; ++y) {
    for (int x = 0; x < in.w; ++x) {
      int ox = x, oy = y;
      switch (orientation) {
        case 2: ox = in.w - 1 - x; break;
        case 3: ox = in.w - 1 - x; oy = in.h - 1 - y; break;
        case 4: oy = in.h - 1 - y; break;
        case 5: ox = y; oy = x; break;
        case 6: ox = in.h - 1 - y; oy = x; break;
        case 7: ox = in.h - 1 - y; oy = in.w - 1 - x; break;
        case 8: ox = y; oy = in.w - 1 - x; break;
        default: break;
      }
      const unsigned char* from = &in.rgba[(static_cast<std::size_t>(y) * in.w + x) * 4];
      std::copy(from, from + 4, &out.rgba[(static_cast<std::size_t>(oy) * out.w + ox) * 4]);
    }
  }
}

}  // namespace

int ExifOrientation(const unsigned char* bytes, std::size_t size) {
  std::unique_ptr<ExifData, decltype(&exif_data_unref)> exif(
      exif_data_new_from_data(bytes, static_cast<unsigned int>(size)), &exif_data_unref);
  if (!exif) return 1;
  ExifEntry* entry = exif_data_get_entry(exif.get(), EXIF_TAG_ORIENTATION);
  if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->size < 2) return 1;
  const int value = exif_get_short(entry->data, exif_data_get_byte_order(exif.get()));
  return value >= 1 && value <= 8 ? value : 1;
}

bool MakeCardPicture(const std::string& source, const std::string& target, std::string& error) {
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return false;
  }
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int w = 0, h = 0;
  if (!PhotoSize(bytes.data(), bytes.size(), w, h)) {
    error = "is not a picture this tool can read; use a PNG or JPEG file";
    return false;
  }
  if (static_cast<long long>(w) * h > kMaxPixels) {
    error = "is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than 100 megapixels; make it smaller";
    return false;
  }
  // Decoded at about the size the card needs (a phone photo at an eighth of its size).
  Photo decoded;
  std::string reason;
  if (!DecodePhoto(bytes.data(), bytes.size(), kCardPictureSize, decoded, reason)) {
    error = "is a damaged picture (" + reason + "); save it again as PNG or JPEG";
    return false;
  }
  Image stored{decoded.width, decoded.height, std::move(decoded.rgba)};
  const int orientation = ExifOrientation(bytes.data(), bytes.size());
  const bool swaps = orientation >= 5;
  const int uprightW = swaps ? stored.h : stored.w, uprightH = swaps ? stored.w : stored.h;

  // Scale first, turn after: turning the small picture is the cheap way round.
  const double scale = std::min(static_cast<double>(kCardPictureSize) / uprightW,
                                static_cast<double>(kCardPictureSize) / uprightH);
  Image small;
  small.w = std::max(1, static_cast<int>(stored.w * scale + 0.5));
  small.h = std::max(1, static_cast<int>(stored.h * scale + 0.5));
  small.rgba.resize(static_cast<std::size_t>(small.w) * small.h * 4);
  stbir_resize_uint8_srgb(stored.rgba.data(), stored.w, stored.h, 0, small.rgba.data(), small.w, small.h, 0, 4, 3, 0);
  stored = {};
  Image upright;
  Upright(small, orientation, upright);

  std::vector<unsigned char> card(static_cast<std::size_t>(kCardPictureSize) * kCardPictureSize * 4, 0);
  const int left = (kCardPictureSize - upright.w) / 2, top = (kCardPictureSize - upright.h) / 2;
  for (int y = 0; y < upright.h; ++y)
    std::copy_n(&upright.rgba[static_cast<std::size_t>(y) * upright.w * 4], upright.w * 4,
                &card[(static_cast<std::size_t>(y + top) * kCardPictureSize + left) * 4]);
  if (!WriteCardPng(target, kCardPictureSize, kCardPictureSize, card.data())) {
    error = "could not be written as " + target;
    return false;
  }
  return true;
}

}  // namespace kc::decks
