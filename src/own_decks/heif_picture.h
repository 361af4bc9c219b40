#pragma once
// HEIC and HEIF photos (what an iPhone saves by default), decoded with libheif for
// the card pictures. The image comes out as it is meant to be seen: libheif applies
// the file's own rotation and mirroring, so no EXIF orientation is read after it.
// A build without libheif (the web build) knows the files and says how to convert
// them, rather than calling them "not a picture".
#include <cstddef>
#include <string>
#include <vector>

namespace kc::decks {

// Whether `bytes` begin as a HEIF file does (an ISO box "ftyp" of a HEIF brand).
bool IsHeifPicture(const unsigned char* bytes, std::size_t size);

// The primary image as 8-bit RGBA rows, top down. False with `error` (what is wrong,
// not naming the file) when it cannot be decoded or has more than `maxPixels`.
bool DecodeHeifPicture(const unsigned char* bytes, std::size_t size, long long maxPixels, int& width, int& height,
                       std::vector<unsigned char>& rgba, std::string& error);

}  // namespace kc::decks
