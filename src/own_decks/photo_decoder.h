#pragma once
// Photos and drawings (PNG or JPEG) read into RGBA at about the size they are
// needed: a phone's 4032 x 3024 JPEG made into a 512-pixel card picture is decoded
// at an eighth of its size by libjpeg-turbo's scaled decoding (1/8, 1/4 or 1/2),
// not whole, which was most of the time a dropped photo took. A PNG, and a JPEG in
// a build without libjpeg (the web build: the browser scales a picked photo before
// handing it over), is decoded whole by stb_image.
#include <cstddef>
#include <string>
#include <vector>

namespace kc::decks {

struct Photo {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // width x height, four bytes a pixel, rows from the top
};

// The stored width and height of a PNG or JPEG; false when `bytes` is neither.
bool PhotoSize(const unsigned char* bytes, std::size_t size, int& width, int& height);

// Decodes `bytes`, a JPEG at the smallest of libjpeg's scales whose longer side is
// still at least 15/16 of `longerSide` pixels (whole when no scale reaches it). On failure
// returns false with `error` saying what is wrong with the bytes.
bool DecodePhoto(const unsigned char* bytes, std::size_t size, int longerSide, Photo& photo, std::string& error);

}  // namespace kc::decks
