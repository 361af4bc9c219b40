// PNG pictures: the size from the header, the pixels, and the refusal of files
// the decoder must not be given.
#include "platform/assets/png_picture.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace kc {
namespace {

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(KC_TEST_FIXTURES) + "/assets/loader/pictures/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutBigEndian32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

// A chunk with a zero checksum: the decoder does not check them.
std::string Chunk(const std::string& type, const std::string& body) {
  std::string chunk;
  PutBigEndian32(chunk, static_cast<std::uint32_t>(body.size()));
  chunk += type + body;
  PutBigEndian32(chunk, 0);
  return chunk;
}

// The signature and a header for an 8-bit RGBA picture of the given size.
std::string PngStart(std::uint32_t width, std::uint32_t height) {
  std::string header;
  PutBigEndian32(header, width);
  PutBigEndian32(header, height);
  header += std::string("\x08\x06\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header);
}

TEST(PngPictureTest, DecodesTheSizeAndPixelsOfAPicture) {
  const std::string dot = ReadFixture("dot_4x2.png");
  int width = 0, height = 0;
  ASSERT_TRUE(PngSize(dot, width, height));
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 2);
  RgbaPicture picture;
  std::string error;
  ASSERT_TRUE(DecodePng(dot, picture, error)) << error;
  EXPECT_EQ(picture.width, 4);
  EXPECT_EQ(picture.height, 2);
  EXPECT_NE(picture.pixels, nullptr);
}

TEST(PngPictureTest, RefusesWhatTheGameCannotDrawOrTheDecoderMustNotSee) {
  const std::string laterData = std::string("\x78\x01\x63\x60\x00\x00\x00\x02\x00\x01", 10);  // zlib bytes
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a bitmap", ReadFixture("bitmap_named_png.png")},
      {"text", ReadFixture("not_a_picture.png")},
      {"only the signature", std::string("\x89PNG\r\n\x1a\n", 8)},
      {"wider than the largest picture", PngStart(kMaxPictureSide + 1, 1) + Chunk("IEND", "")},
      {"taller than the largest picture", PngStart(1, 100000) + Chunk("IEND", "")},
      {"no end chunk", PngStart(1, 1) + Chunk("IDAT", laterData)},
      // Found by fuzzing: the decoder did arithmetic on a null buffer.
      {"an empty first image chunk",
       PngStart(1, 1) + Chunk("IDAT", "") + Chunk("IDAT", laterData) + Chunk("IEND", "")},
      // Found by fuzzing: the decoder took the memory a chunk claims before reading it.
      {"a chunk claiming a gigabyte", PngStart(1, 1) + "\x40\x00\x00\x00IDAT" + laterData + Chunk("IEND", "")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int width = 0, height = 0;
    EXPECT_FALSE(PngSize(c.bytes, width, height));
    RgbaPicture picture;
    std::string error;
    EXPECT_FALSE(DecodePng(c.bytes, picture, error));
    EXPECT_EQ(error, "not a PNG picture of at most 8192 pixels a side");
    EXPECT_EQ(picture.pixels, nullptr);
  }
}

}  // namespace
}  // namespace kc
