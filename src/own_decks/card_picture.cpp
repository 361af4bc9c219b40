#include "own_decks/card_picture.h"

#include "own_decks/card_png.h"
#include "own_decks/photo_decoder.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include <libexif/exif-data.h>

#include "own_decks/heif_picture.h"
#include "platform/core/file_io.h"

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

// Rows lie one after another without padding, four bytes a pixel, so pixel (x, y) starts at (y * w
// + x) * 4.
struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
};

// Where the pixel at (x, y) of the stored image goes when shown upright, for the
// eight EXIF orientations.
void Upright(const Image& in, int orientation, Image& out) {
  // Orientations 5 to 8 turn rows into columns, so width and height change places.
  const bool swaps = orientation >= 5;
  out.w = swaps ? in.h : in.w;
  out.h = swaps ? in.w : in.h;
  out.rgba.assign(static_cast<std::size_t>(out.w) * out.h * 4, 0);
  for (int y = 0; y < in.h; ++y) {
    for (int x = 0; x < in.w; ++x) {
      // (ox, oy) is the place in the turned image. For a stored image 4 wide and 3 high with
      // orientation 6, the result is 3 wide and 4 high, and the stored top left pixel (0, 0) lands
      // at (2, 0), the top right.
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

// Whether every Huffman table of a JPEG holds at most the 256 codes a table has
// room for. This build of stb_image trusts the count and writes past the table
// (a damaged or hostile photo), so each is counted first. Segments are skipped by
// their length; between them, the entropy-coded data cannot hold a marker (a
// 0xFF byte in it is followed by 0 or a restart number).
bool HuffmanTablesFit(const unsigned char* bytes, std::size_t size) {
  // A JPEG starts with its start-of-image marker, which stb finds after any 0xFF fill bytes.
  std::size_t start = 1;
  while (start < size && bytes[start] == 0xFF) ++start;
  if (size < 2 || bytes[0] != 0xFF || start >= size || bytes[start] != 0xD8) return true;  // not for stb's JPEG decoder
  for (std::size_t i = start + 1; i + 4 <= size;) {
    const unsigned marker = bytes[i + 1];
    if (bytes[i] != 0xFF || marker == 0xFF) {
      ++i;
      continue;
    }
    if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    if (marker == 0xD9) break;  // the end of the image
    const std::size_t length = static_cast<std::size_t>(bytes[i + 2]) << 8 | bytes[i + 3];
    if (marker == 0xC4) {
      // stb reads past the end of the data as zeros; so are the counts here.
      const std::size_t end = std::min(size, i + 2 + length);
      for (std::size_t at = i + 4; at < end;) {
        std::size_t codes = 0;
        for (std::size_t k = 1; k <= 16 && at + k < size; ++k) codes += bytes[at + k];
        if (codes > 256) return false;
        at += 17 + codes;
      }
    }
    i += 2 + std::max<std::size_t>(length, 2);
  }
  return true;
}

}  // namespace

// Missing data, another type of entry or a value outside 1 to 8 all give 1, which leaves the
// picture as stored.
int ExifOrientation(const unsigned char* bytes, std::size_t size) {
  std::unique_ptr<ExifData, decltype(&exif_data_unref)> exif(
      exif_data_new_from_data(bytes, static_cast<unsigned int>(size)), &exif_data_unref);
  if (!exif) return 1;
  ExifEntry* entry = exif_data_get_entry(exif.get(), EXIF_TAG_ORIENTATION);
  if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->size < 2) return 1;
  // The file declares its own byte order, and the value has to be read by it: a 6 read the wrong
  // way round would be 1536 and fall back to 1.
  const int value = exif_get_short(entry->data, exif_data_get_byte_order(exif.get()));
  return value >= 1 && value <= 8 ? value : 1;
}

bool MakeCardPicture(const std::string& source, const std::string& target, std::string& error,
                     const AtomicFileWriter& writer) {
  // A pipe, a folder or a device named as the photo is refused before a byte is read.
  const FileRead read = ReadRegularFile(source, kMaxPhotoBytes);
  if (!read.Ok()) {
    error = read.status == FileRead::Status::Missing ? "cannot be read: no such file" : "cannot be read: " + read.error;
    return false;
  }
  const std::vector<unsigned char> bytes(read.bytes.begin(), read.bytes.end());
  Image stored;
  int orientation = 1;
  if (IsHeifPicture(bytes.data(), bytes.size())) {
    // Already upright: libheif applies the file's own rotation and mirroring.
    if (!DecodeHeifPicture(bytes.data(), bytes.size(), kMaxPixels, stored.w, stored.h, stored.rgba, error))
      return false;
  } else {
    int w = 0, h = 0;
    if (!HuffmanTablesFit(bytes.data(), bytes.size())) {
      error = "is a damaged picture (a Huffman table holds more than 256 codes); save it again as PNG or JPEG";
      return false;
    }
    if (!PhotoSize(bytes.data(), bytes.size(), w, h)) {
      error = "is not a picture this tool can read; use a PNG, JPEG or HEIC file";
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
    stored = Image{decoded.width, decoded.height, std::move(decoded.rgba)};
    orientation = ExifOrientation(bytes.data(), bytes.size());
  }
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
  // Encoded in memory, then written whole: stb's own file writing checks no write.
  std::string png;
  std::string why;
  if (!EncodeCardPng(kCardPictureSize, kCardPictureSize, card.data(), png) || !writer.Write(target, png, why)) {
    error = "could not be written as " + target + (why.empty() ? "" : ": " + why);
    return false;
  }
  return true;
}

}  // namespace kc::decks
