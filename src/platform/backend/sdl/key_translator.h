#pragma once
// Keys and game controllers from SDL's events, as the engine's named key events
// (platform/input/keys.h): a key by SDL's name without blanks, Return as "Enter"
// and either Shift as "Shift"; a controller's button as "pad:" and SDL's name for
// it ("pad:a", "pad:dpup"), its left stick as the d-pad once pushed over half way
// (and let go below a quarter, so a stick held near the line does not flicker).
// Controllers are opened as they are plugged in; where SDL has no controller
// support (the browser build without its joystick part) there is simply none.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/input/keys.h"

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
  // Per controller, the d-pad direction each stick axis holds down ("" for none).
  std::map<std::pair<SDL_JoystickID, int>, std::string> stick_;
};

}  // namespace kc::sdl
