#pragma once
// Turns a photo or drawing (PNG, JPEG or HEIC/HEIF, any size) into a card picture
// the game draws: upright by the photo's EXIF orientation (a HEIF file's own), scaled to fit the card's square
// without stretching (the rest left transparent) and written as PNG.
#include <cstddef>
#include <string>

#include "platform/store/atomic_file.h"

namespace kc::decks {

// The built-in cards' pictures: 512 pixels square, drawn at 142.22 pixels a world
// unit, the size of the card's picture area.
inline constexpr int kCardPictureSize = 512;
inline constexpr double kCardPixelsPerUnit = 142.22;
// The same picture on a board tile.
inline constexpr double kCoverPixelsPerUnit = 320;

// A photo larger than this is no photo but a mistake (a phone's is under 10 MiB).
inline constexpr std::size_t kMaxPhotoBytes = 64u << 20;

// Writes `source` as a card picture to `target`, whole and synced through `writer`
// (a failed write leaves no file there). On failure returns false with `error`
// saying what is wrong, without naming the source.
bool MakeCardPicture(const std::string& source, const std::string& target, std::string& error,
                     const AtomicFileWriter& writer = AtomicFileWriter());

// The EXIF orientation (1 to 8) of a JPEG's bytes; 1 when it has none.
int ExifOrientation(const unsigned char* bytes, std::size_t size);

}  // namespace kc::decks
