#pragma once
// Writes a card picture as PNG quickly enough for the frame that takes a photo:
// stb_image_write's filters with zlib's fastest compression where the build has
// zlib (natively), stb's own slower one where it does not (the web build). A
// 512-pixel card compresses in a few milliseconds instead of about forty.
#include <string>

namespace kc::decks {

// `rgba` is w x h, four bytes a pixel, rows from the top. False when it cannot be written.
bool WriteCardPng(const std::string& path, int w, int h, const unsigned char* rgba);

}  // namespace kc::decks
