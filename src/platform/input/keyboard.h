#pragma once
// Typed text: backends queue what the user types (already composed into UTF-8 by the
// system, so accents and other scripts arrive whole) and the two editing keys; the
// engine folds them into this frame's text at the start of a frame, after the pointer.
// A text field that takes typing says so with Want(true): the backend then shows the
// on-screen keyboard where the system has one. The field also tells its text
// (SetFieldText), for a backend whose keyboard edits a copy of it (a browser's input
// element). Closing the system's keyboard ends the field as it stands (Closed()).
#include <string>
#include <utility>
#include <vector>

namespace kc {

struct TextEvent {
  enum class Kind { Text, Erase, Enter, Close } kind = Kind::Text;
  std::string text;  // Text only
};

class Keyboard {
 public:
  // What was typed in this frame, in order, and the editing keys among it.
  const std::string& Typed() const { return typed_; }
  int Erased() const { return erased_; }  // backspaces after the typed text's end
  bool Entered() const { return entered_; }
  bool Closed() const { return closed_; }  // the system's keyboard went away

  void Want(bool wanted) { wanted_ = wanted; }
  bool Wanted() const { return wanted_; }
  void SetFieldText(std::string text) { fieldText_ = std::move(text); }
  const std::string& FieldText() const { return fieldText_; }

  // Applies this frame's events and removes them from `events`. A backspace takes
  // back the last character typed in the same frame first, so a burst of typing and
  // erasing between two frames lands as it was meant.
  void BeginFrame(std::vector<TextEvent>& events);

 private:
  std::string typed_;
  int erased_ = 0;
  bool entered_ = false;
  bool closed_ = false;
  bool wanted_ = false;
  std::string fieldText_;
};

// The text without its last character (a whole UTF-8 sequence); empty stays empty.
std::string WithoutLastCharacter(const std::string& text);

}  // namespace kc
