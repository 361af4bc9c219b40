#pragma once
// A PNG that a test wrote or the game drew (a screenshot, a card picture), read
// back as RGBA for the test to look at its pixels.
#include <array>
#include <cstddef>
#include <filesystem>
#include <vector>

namespace kc::test {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // four bytes a pixel, the top row first

  const unsigned char* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  std::array<int, 3> Colour(int x, int y) const { return {At(x, y)[0], At(x, y)[1], At(x, y)[2]}; }
  int Brightness(int x, int y) const { return At(x, y)[0] + At(x, y)[1] + At(x, y)[2]; }
  // The colours the card picture tests paint their photos in, and the clear margin.
  bool IsRed(int x, int y) const { return At(x, y)[0] > 180 && At(x, y)[2] < 80 && At(x, y)[3] == 255; }
  bool IsBlue(int x, int y) const { return At(x, y)[2] > 180 && At(x, y)[0] < 80 && At(x, y)[3] == 255; }
  bool IsClear(int x, int y) const { return At(x, y)[3] == 0; }
};

// An empty picture, and a failure of the running test naming the file and why,
// when the file cannot be read as a picture.
Picture ReadPicture(const std::filesystem::path& file);

}  // namespace kc::test
