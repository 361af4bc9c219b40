#pragma once
// The screen in pixels, and the safe area clear of notches and rounded corners
// (origin at the lower-left corner, as everything else in viewport terms).

namespace kc {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct Screen {
  int width = 1080;
  int height = 1920;
  PixelRect safeArea{0, 0, 1080, 1920};

  // Resizes and makes the whole screen safe (a window has no notch).
  void Resize(int w, int h) {
    width = w;
    height = h;
    safeArea = {0, 0, w, h};
  }
};

}  // namespace kc
