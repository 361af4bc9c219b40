// SDL's key and game controller events as the engine's named keys, made by hand as
// SDL would deliver them.
#include "platform/backend/sdl/key_translator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kc::sdl {
namespace {

// Hand-filled SDL events go through a KeyTranslator, which appends what it makes of them to a list
// of KeyEvents. Names turns that list into short strings, "+" for down and "-" for up, so one
// comparison checks names, directions and order together. Each translator test starts with its own
// translator, because what a stick movement yields depends on the ones before it.
SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

SDL_Event PadButton(Uint32 type, Uint8 button) {
  // SDL_Event is a union, so it is zeroed before the fields for this type are set.
  SDL_Event e{};
  e.type = type;
  e.cbutton.button = button;
  return e;
}

SDL_Event Stick(Uint8 axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}

std::vector<std::string> Names(const std::vector<KeyEvent>& events) {
  std::vector<std::string> names;
  for (const KeyEvent& e : events) names.push_back((e.down ? "+" : "-") + e.name);
  return names;
}

TEST(KeyName, IsSdlsNameWithoutBlanksWithReturnAsEnterAndOneShift) {
  for (const auto& [sdl, ours] : std::vector<std::pair<std::string, std::string>>{
           {"Return", "Enter"}, {"Left Shift", "Shift"}, {"Right Shift", "Shift"}, {"Keypad Enter", "KeypadEnter"},
           {"AC Back", "ACBack"}, {"Space", "Space"}, {"F", "F"}, {"Up", "Up"}})
    EXPECT_EQ(KeyName(sdl), ours) << sdl;
}

TEST(KeyTranslator, KeysGoDownAndUpAndRepeatsAreDropped) {
  KeyTranslator keys;
  std::vector<KeyEvent> out;
  EXPECT_TRUE(keys.Translate(Key(SDL_KEYDOWN, SDLK_RETURN), out));
  // The result says that the event is a key event, not that something was added: a repeat gives
  // true yet leaves the list as it was.
  EXPECT_TRUE(keys.Translate(Key(SDL_KEYDOWN, SDLK_RETURN, 1), out));
  EXPECT_TRUE(keys.Translate(Key(SDL_KEYUP, SDLK_RETURN), out));
  EXPECT_TRUE(keys.Translate(Key(SDL_KEYDOWN, SDLK_TAB), out));
  EXPECT_EQ(Names(out), (std::vector<std::string>{"+Enter", "-Enter", "+Tab"}));
  SDL_Event other{};
  other.type = SDL_MOUSEMOTION;
  EXPECT_FALSE(keys.Translate(other, out));
}

TEST(KeyTranslator, ControllerButtonsAndTheLeftStickAreTheDpadWithSomeSlack) {
  KeyTranslator keys;
  std::vector<KeyEvent> out;
  keys.Translate(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), out);
  keys.Translate(PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A), out);
  keys.Translate(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT), out);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"+pad:a", "-pad:a", "+pad:dpleft"}));

  // Only the list is emptied; the translator keeps its state.
  out.clear();
  keys.Translate(Stick(SDL_CONTROLLER_AXIS_LEFTX, 12000), out);   // not yet past half way
  keys.Translate(Stick(SDL_CONTROLLER_AXIS_LEFTX, 20000), out);   // pushed right
  // 10000 is below the 12000 that failed to press, yet releases nothing: letting go has a lower
  // threshold than pressing, so a stick hovering near one value does not flicker.
  keys.Translate(Stick(SDL_CONTROLLER_AXIS_LEFTX, 10000), out);   // eased off, still held
  keys.Translate(Stick(SDL_CONTROLLER_AXIS_LEFTX, 3000), out);    // let go
  keys.Translate(Stick(SDL_CONTROLLER_AXIS_LEFTY, -30000), out);  // SDL's y runs down: up
  // One event gives two entries here, the release of up before the press of down.
  keys.Translate(Stick(SDL_CONTROLLER_AXIS_LEFTY, 30000), out);   // straight over to down
  keys.Translate(Stick(SDL_CONTROLLER_AXIS_RIGHTX, 30000), out);  // the right stick moves nothing
  EXPECT_EQ(Names(out), (std::vector<std::string>{"+pad:dpright", "-pad:dpright", "+pad:dpup", "-pad:dpup",
                                                  "+pad:dpdown"}));
}

}  // namespace
}  // namespace kc::sdl
