/*
 * Compares a part's lower edge with the keyboard's top, both in world units from the view's
 * centre.
 */
#include "corner/keyboard_lift.h"

#include <algorithm>

namespace kc::corner {

namespace {
constexpr float kClearanceMillimetres = 3;
}  // namespace

float KeyboardLift(const Screen& screen, float worldPerPixel, float bottom) {
  if (screen.keyboardHeight <= 0 || worldPerPixel <= 0) return 0;
  // Heights count from the screen's bottom, so half the screen is subtracted: 400 of 1000 pixels
  // gives -100, before the clearance.
  const float keyboardTop = (static_cast<float>(screen.keyboardHeight) - 0.5f * static_cast<float>(screen.height) +
                             screen.MillimetresToPixels(kClearanceMillimetres)) *
                            worldPerPixel;
  return std::max(0.0f, keyboardTop - bottom);
}

}  // namespace kc::corner
