#pragma once
// Turns SDL's mouse and touch events into the engine's one primary pointer: the
// left mouse button, or the first finger down (later fingers are ignored until it
// lifts). SDL also reports each touch as a mouse event, and on phones each mouse
// event as a touch; those copies are skipped so nothing counts twice. SDL's y runs
// down the window in points; the engine's runs up the drawable in pixels.
#include <optional>

#include <SDL.h>

#include "platform/input/pointer.h"

namespace kc::sdl {

class PointerTranslator {
 public:
  // The window's size in SDL's points and its drawable size in pixels (larger on a
  // high-DPI screen).
  void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

  // The pointer event `event` makes, if any.
  std::optional<PointerEvent> Translate(const SDL_Event& event);

 private:
  Vec2 FromWindow(int x, int y) const;
  Vec2 FromTouch(float x, float y) const;
  bool IsPrimaryFinger(const SDL_TouchFingerEvent& e) const {
    return finger_ && finger_->touchId == e.touchId && finger_->fingerId == e.fingerId;
  }

  struct Finger {
    SDL_TouchID touchId;
    SDL_FingerID fingerId;
  };
  int windowWidth_ = 1, windowHeight_ = 1;
  int drawableWidth_ = 1, drawableHeight_ = 1;
  std::optional<Finger> finger_;  // the finger that is the pointer, while it is down
};

}  // namespace kc::sdl
