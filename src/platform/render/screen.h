#pragma once
// The screen in pixels, the safe area clear of notches and rounded corners
// (origin at the lower-left corner, as everything else in viewport terms), and the
// pixel density, which turns a finger's size into pixels.

namespace kc {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct Screen {
  int width = 1080;
  int height = 1920;
  PixelRect safeArea{0, 0, 1080, 1920};
  // Pixels per inch; 160 where the system does not say.
  float dpi = kDefaultDpi;
  // The height at the bottom that an on-screen keyboard covers (a browser's, told by
  // its visual viewport); 0 while none does.
  int keyboardHeight = 0;

  static constexpr float kDefaultDpi = 160.0f;
  static constexpr float kMillimetresPerInch = 25.4f;

  float MillimetresToPixels(float millimetres) const { return millimetres * dpi / kMillimetresPerInch; }

  // Resizes and makes the whole screen safe (a window has no notch).
  void Resize(int w, int h) {
    width = w;
    height = h;
    safeArea = {0, 0, w, h};
  }

  friend bool operator==(const Screen&, const Screen&) = default;
};

}  // namespace kc
