/*
 * Turns each axis's position into key events, sent only when the direction that axis holds
 * changes.
 */
#include "platform/input/stick_pad.h"

#include <cmath>

namespace kc {

void StickPad::MoveAxis(int axis, float value, std::vector<KeyEvent>& out) {
  std::string& held = held_[axis];
  const char* const more = axis == 0 ? "pad:dpright" : "pad:dpup";
  const char* const less = axis == 0 ? "pad:dpleft" : "pad:dpdown";
  // From rest, 0.6 presses, 0.3 then keeps the direction and 0.2 lets it go.
  const std::string wanted = value > kPushed            ? more
                             : value < -kPushed         ? less
                             : std::abs(value) > kLetGo ? held
                                                        : "";
  if (wanted == held) return;
  // Release goes first, so a jump from 1 to -1 never has both directions down.
  if (!held.empty()) out.push_back({held, false});
  if (!wanted.empty()) out.push_back({wanted, true});
  held = wanted;
}

}  // namespace kc
