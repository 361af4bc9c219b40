#pragma once
// Keys and game controllers from SDL's events, as the engine's named key events
// (platform/input/keys.h): a key by SDL's name without blanks, Return as "Enter"
// and either Shift as "Shift"; a controller's button as "pad:" and SDL's name for
// it ("pad:a", "pad:dpup"), its left stick as the d-pad (platform/input/stick_pad.h).
// Controllers are opened as they are plugged in; where SDL has no controller
// support (the browser build without its joystick part) there is simply none.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/input/keys.h"
#include "platform/input/stick_pad.h"

namespace kc::sdl {

// The name a key event carries for `sdlName` (SDL_GetKeyName's).
std::string KeyName(const std::string& sdlName);

class KeyTranslator {
 public:
  KeyTranslator();
  ~KeyTranslator();
  KeyTranslator(const KeyTranslator&) = delete;
  KeyTranslator& operator=(const KeyTranslator&) = delete;

  // The key events `event` makes; false when it is no key or controller event.
  bool Translate(const SDL_Event& event, std::vector<KeyEvent>& out);

 private:
  void Axis(SDL_JoystickID pad, int axis, int value, std::vector<KeyEvent>& out);

  bool started_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  std::map<SDL_JoystickID, StickPad> sticks_;
};

}  // namespace kc::sdl
