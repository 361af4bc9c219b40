#pragma once
// The primary pointer: the first finger or the left mouse button. Backends queue
// raw events; the engine folds them into per-frame flags at the start of a frame.
#include <cstddef>
#include <vector>

#include "platform/core/math.h"

namespace kc {

struct PointerEvent {
  enum class Kind { Down, Move, Up } kind;
  Vec2 position;  // pixels, origin lower left
};

class Pointer {
 public:
  Vec2 Position() const { return position_; }
  bool IsDown() const { return isDown_; }
  bool WentDown() const { return wentDown_; }
  bool WentUp() const { return wentUp_; }

  // Applies this frame's events and removes them from `events`. A frame takes at
  // most one press or release: a release (or a new press) that follows one in the
  // same frame waits, with everything after it, for the next frame. So a tap that
  // goes down and up between two frames still reaches a button as a press and then
  // a release, never both at once.
  void BeginFrame(std::vector<PointerEvent>& events) {
    wentDown_ = wentUp_ = false;
    std::size_t used = 0;
    for (; used < events.size(); ++used) {
      const PointerEvent& e = events[used];
      const bool presses = e.kind == PointerEvent::Kind::Down && !isDown_;
      const bool releases = e.kind == PointerEvent::Kind::Up && isDown_;
      if ((presses || releases) && (wentDown_ || wentUp_)) break;
      position_ = e.position;
      if (presses) isDown_ = wentDown_ = true;
      if (releases) {
        isDown_ = false;
        wentUp_ = true;
      }
    }
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(used));
  }

 private:
  Vec2 position_;
  bool isDown_ = false;
  bool wentDown_ = false;
  bool wentUp_ = false;
};

}  // namespace kc
