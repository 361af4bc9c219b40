#pragma once
// Encodes a card picture as PNG quickly enough for the frame that takes a photo:
// stb_image_write's filters with zlib's fastest compression where the build has
// zlib (natively), stb's own slower one where it does not (the web build). A
// 512-pixel card compresses in a few milliseconds instead of about forty.
#include <string>

namespace kc::decks {

// `rgba` is w x h, four bytes a pixel, rows from the top; the PNG's bytes go to
// `png`. False when it cannot be encoded.
bool EncodeCardPng(int w, int h, const unsigned char* rgba, std::string& png);

}  // namespace kc::decks
