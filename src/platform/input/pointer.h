#pragma once
// The primary pointer: the first finger or the left mouse button. Backends queue
// raw events; the engine folds them into per-frame flags at the start of a frame.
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

  // Applies this frame's events. A press and release within one frame report both
  // flags, so a quick tap is never lost.
  void BeginFrame(const std::vector<PointerEvent>& events) {
    wentDown_ = wentUp_ = false;
    for (const auto& e : events) {
      position_ = e.position;
      if (e.kind == PointerEvent::Kind::Down && !isDown_) {
        isDown_ = true;
        wentDown_ = true;
      } else if (e.kind == PointerEvent::Kind::Up && isDown_) {
        isDown_ = false;
        wentUp_ = true;
      }
    }
  }

 private:
  Vec2 position_;
  bool isDown_ = false;
  bool wentDown_ = false;
  bool wentUp_ = false;
};

}  // namespace kc
