#pragma once
// Keys and gamepad buttons as the focus sees them: each by a name, going down and
// coming up. Keyboard keys carry SDL's names ("Up", "Tab", "Space", "Escape", "F"),
// with Return called "Enter"; a gamepad's buttons the game controller's names after
// "pad:" ("pad:a", "pad:dpup"), so a script, a switch interface and a controller
// all arrive the same way. Backends queue the events; the engine folds them into
// this frame's flags at the start of a frame, before the pointer.
#include <string>
#include <vector>

namespace kc {

struct KeyEvent {
  std::string name;
  bool down = true;
};

class Keys {
 public:
  bool WentDown(const std::string& name) const;
  bool WentUp(const std::string& name) const;
  bool IsDown(const std::string& name) const;
  // The keys that went down this frame, in order.
  const std::vector<std::string>& Pressed() const { return wentDown_; }
  const std::vector<std::string>& Released() const { return wentUp_; }
  bool AnyDown() const { return !held_.empty(); }

  // Applies this frame's events and removes them from `events`. A key changes at
  // most once a frame: its release (or a new press) in the same frame waits, with
  // everything after it, for the next frame, so a key tapped between two frames is
  // a press in one and a release in the next, as a tap is for the pointer. A
  // press of a key already down (the system's key repeat) is no new press.
  void BeginFrame(std::vector<KeyEvent>& events);

 private:
  std::vector<std::string> held_;
  std::vector<std::string> wentDown_;
  std::vector<std::string> wentUp_;
};

}  // namespace kc
