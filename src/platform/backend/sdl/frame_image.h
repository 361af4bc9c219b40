#pragma once
// A drawn frame as pixels, and a count of what went into it. Free of SDL types,
// so the app and tests can use them without the SDL headers.
#include <cstdint>
#include <string>
#include <vector>

namespace kc::sdl {

struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows from the top, 4 bytes a pixel, as PNG stores them

  // `y` counts rows from the top.
  Rgba8 At(int x, int y) const;
};

// Writes the image as a PNG; false with `error` set when it cannot.
bool WritePng(const FrameImage& image, const std::string& path, std::string& error);

// What the last frame drew, after leaving out what was hidden, disabled, missing or
// out of the camera's view.
struct DrawStats {
  int sprites = 0;
  int labels = 0;
  int drawCalls = 0;  // SDL geometry calls: one a run of quads of one texture in drawing order
};

}  // namespace kc::sdl
