/*
 * Maps SDL events to pointer events, scaling positions by the sizes last given to SetSizes, so
 * those must be current before Translate is called. Mouse events are translated one by one with no
 * memory of the button, so moves are reported whether or not it is held. Touches depend on
 * finger_, which a finger's press sets and its lift clears.
 */
#include "platform/backend/sdl/pointer_translator.h"

namespace kc::sdl {

void PointerTranslator::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
  // FromWindow divides by these, so a size of zero or less becomes 1.
  windowWidth_ = windowWidth > 0 ? windowWidth : 1;
  windowHeight_ = windowHeight > 0 ? windowHeight : 1;
  drawableWidth_ = drawableWidth;
  drawableHeight_ = drawableHeight;
}

Vec2 PointerTranslator::FromWindow(int x, int y) const {
  const float sx = static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
  const float sy = static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
  // With a 400 by 300 window and an 800 by 600 drawable, the point (100, 50) becomes (200, 500):
  // 100 * 2 across, and (300 - 50) * 2 up.
  return {static_cast<float>(x) * sx, static_cast<float>(windowHeight_ - y) * sy};
}

// Touch positions come as fractions of the window.
Vec2 PointerTranslator::FromTouch(float x, float y) const {
  return {x * static_cast<float>(drawableWidth_), (1 - y) * static_cast<float>(drawableHeight_)};
}

std::optional<PointerEvent> PointerTranslator::Translate(const SDL_Event& event) {
  using Kind = PointerEvent::Kind;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& e = event.button;
      if (e.which == SDL_TOUCH_MOUSEID || e.button != SDL_BUTTON_LEFT) return std::nullopt;
      return PointerEvent{event.type == SDL_MOUSEBUTTONDOWN ? Kind::Down : Kind::Up, FromWindow(e.x, e.y)};
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      return PointerEvent{Kind::Move, FromWindow(event.motion.x, event.motion.y)};
    case SDL_FINGERDOWN: {
      const SDL_TouchFingerEvent& e = event.tfinger;
      if (e.touchId == SDL_MOUSE_TOUCHID || finger_) return std::nullopt;
      finger_ = Finger{e.touchId, e.fingerId};
      return PointerEvent{Kind::Down, FromTouch(e.x, e.y)};
    }
    case SDL_FINGERMOTION:
      if (!IsPrimaryFinger(event.tfinger)) return std::nullopt;
      return PointerEvent{Kind::Move, FromTouch(event.tfinger.x, event.tfinger.y)};
    case SDL_FINGERUP:
      if (!IsPrimaryFinger(event.tfinger)) return std::nullopt;
      // Another finger still down does not take over: its moves fail IsPrimaryFinger, and it must
      // lift and press again to become the pointer.
      finger_.reset();
      return PointerEvent{Kind::Up, FromTouch(event.tfinger.x, event.tfinger.y)};
    default:
      return std::nullopt;
  }
}

}  // namespace kc::sdl
