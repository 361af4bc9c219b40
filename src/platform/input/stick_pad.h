#pragma once
// A game controller's left stick as its d-pad: a direction goes down ("pad:dpup",
// "pad:dpright", ...) once the stick is pushed over half way that way, and comes up
// when the stick is back under a quarter, so a stick held near the line does not
// flicker and one resting in the middle (the dead zone) holds nothing. Each axis
// holds at most one direction; a diagonal holds one of each. The SDL backend and
// input scripts both feed it; a held direction repeats as a held key does (Focus).
#include <string>
#include <vector>

#include "platform/input/keys.h"

namespace kc {

class StickPad {
 public:
  // Positions from -1 to 1: x to the right, y upwards.
  void MoveX(float x, std::vector<KeyEvent>& out) { MoveAxis(0, x, out); }
  void MoveY(float y, std::vector<KeyEvent>& out) { MoveAxis(1, y, out); }
  void Move(float x, float y, std::vector<KeyEvent>& out) {
    MoveX(x, out);
    MoveY(y, out);
  }

  static constexpr float kPushed = 0.5f;
  static constexpr float kLetGo = 0.25f;

 private:
  void MoveAxis(int axis, float value, std::vector<KeyEvent>& out);
  std::string held_[2];  // per axis, the direction held down ("" for none)
};

}  // namespace kc
