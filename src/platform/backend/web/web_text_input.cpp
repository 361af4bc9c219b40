/*
 * Brings typing from the page to the game through a callback, and tells the page whether a field
 * wants typing and its text.
 */
#include "platform/backend/web/web_text_input.h"

#include <iterator>
#include <utility>

extern "C" {
void kc_web_text_input_watch(void (*callback)(void*, int, const char*), void* userData);
void kc_web_text_input_unwatch();
void kc_web_text_input_follow(int wanted, const char* text);
int kc_web_keyboard_height(int drawableHeight);
}

namespace kc::web {

WebTextInput::WebTextInput(Typed typed) : typed_(std::move(typed)) {
  // The page gets a raw `this`, which must stay valid until the destructor's unwatch.
  kc_web_text_input_watch(&WebTextInput::Deliver, this);
}

WebTextInput::~WebTextInput() { kc_web_text_input_unwatch(); }

void WebTextInput::Follow(const Keyboard& keyboard) {
  kc_web_text_input_follow(keyboard.Wanted() ? 1 : 0, keyboard.Wanted() ? keyboard.FieldText().c_str() : "");
}

void WebTextInput::Deliver(void* self, int kind, const char* text) {
  using Kind = TextEvent::Kind;
  // The page's numbers, as web_text_input.js sends them.
  constexpr Kind kKinds[] = {Kind::Text, Kind::Erase, Kind::Enter, Kind::Close};
  // The number indexes kKinds: 0 is Text, 3 is Close, and -1 or 4 is dropped.
  if (kind < 0 || kind >= static_cast<int>(std::size(kKinds))) return;
  // Only Text reads the page's string; the other kinds carry an empty one.
  static_cast<WebTextInput*>(self)->typed_({kKinds[kind], kKinds[kind] == Kind::Text ? text : ""});
}

int KeyboardHeight(int drawableHeight) { return kc_web_keyboard_height(drawableHeight); }

}  // namespace kc::web
