#pragma once
// Typing through the browser's own text input: while a field wants typing, a
// visually hidden <input> of the page holds the focus, so a phone or tablet raises
// its on-screen keyboard (and an IME composes into it). What the input's text
// becomes (typed, composed, pasted, corrected) reaches the game as the typed text
// and backspaces SDL's window would give; Enter or the keyboard's Done key is
// Enter, and the input losing the focus (the keyboard closed) is Close. Key events
// on the input stop there, so SDL's own window listeners do not type them again.
// The JavaScript half is web_text_input.js.
#include <functional>

#include "platform/input/keyboard.h"

namespace kc::web {

class WebTextInput {
 public:
  using Typed = std::function<void(const TextEvent&)>;
  explicit WebTextInput(Typed typed);
  ~WebTextInput();
  WebTextInput(const WebTextInput&) = delete;
  WebTextInput& operator=(const WebTextInput&) = delete;

  // After each frame, once the fields have taken what was typed: the input takes
  // the focus when a field wants typing and lets it go when none does, and holds
  // the field's own text (cut at its limit, say) while no composition is under way.
  void Follow(const Keyboard& keyboard);

 private:
  static void Deliver(void* self, int kind, const char* text);
  Typed typed_;
};

// The height of the part of the drawable the on-screen keyboard covers, from the
// page's visual viewport; 0 while there is none.
int KeyboardHeight(int drawableHeight);

}  // namespace kc::web
