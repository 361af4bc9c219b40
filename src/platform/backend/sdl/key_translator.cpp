/*
 * Turns SDL key and controller events into named key events, appended to the caller's list.
 * Translate dispatches on the event type; a controller's instance id ties its open handle to its
 * stick state, so button, stick and unplug events meet on one key. A true result means the event
 * was of a handled type, even when it added nothing.
 */
#include "platform/backend/sdl/key_translator.h"

namespace kc::sdl {

// "Page Up" becomes "PageUp".
std::string KeyName(const std::string& sdlName) {
  if (sdlName == "Return") return "Enter";
  if (sdlName == "Left Shift" || sdlName == "Right Shift") return "Shift";
  std::string name;
  for (char c : sdlName)
    if (c != ' ') name += c;
  return name;
}

KeyTranslator::KeyTranslator() { started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

KeyTranslator::~KeyTranslator() {
  // Controllers are closed before the subsystem that owns them shuts down.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void KeyTranslator::Axis(SDL_JoystickID pad, int axis, int value, std::vector<KeyEvent>& out) {
  // SDL's range is lopsided: -32768 gives about -1.00003, just past -1.
  const float position = static_cast<float>(value) / SDL_JOYSTICK_AXIS_MAX;
  StickPad& stick = sticks_[pad];
  // SDL's y axis runs down.
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
    stick.MoveX(position, out);
  } else {
    stick.MoveY(-position, out);
  }
}

bool KeyTranslator::Translate(const SDL_Event& event, std::vector<KeyEvent>& out) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A held key yields one press; its repeats are consumed silently.
      if (event.key.repeat) return true;
      out.push_back({KeyName(SDL_GetKeyName(event.key.keysym.sym)), event.type == SDL_KEYDOWN});
      return true;
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index, but on removal it is an instance id, hence the lookup for
      // the map's key.
      if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(event.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        // What its stick held comes up with it.
        if (auto stick = sticks_.find(event.cdevice.which); stick != sticks_.end()) {
          // Must precede the erase, which discards what the stick was holding.
          stick->second.Move(0, 0, out);
          sticks_.erase(stick);
        }
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(event.cbutton.button));
      if (name) out.push_back({std::string("pad:") + name, event.type == SDL_CONTROLLERBUTTONDOWN});
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        Axis(event.caxis.which, event.caxis.axis, event.caxis.value, out);
      return true;
    default:
      return false;
  }
}

}  // namespace kc::sdl
