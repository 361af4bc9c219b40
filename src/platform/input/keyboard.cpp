/*
 * Folds the queued text events into one frame's typed text, erase count and two flags, cutting
 * UTF-8 text only between whole characters.
 */
#include "platform/input/keyboard.h"

namespace kc {

std::string WithoutLastCharacter(const std::string& text) {
  std::size_t end = text.size();
  // Continuation bytes are 10xxxxxx: step back over them to the sequence's lead byte.
  while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) --end;
  if (end > 0) --end;
  return text.substr(0, end);
}

void Keyboard::BeginFrame(std::vector<TextEvent>& events) {
  typed_.clear();
  erased_ = 0;
  entered_ = false;
  closed_ = false;
  for (const TextEvent& e : events) {
    switch (e.kind) {
      case TextEvent::Kind::Text: typed_ += e.text; break;
      case TextEvent::Kind::Erase:
        // Typing "ab" and then erasing three times leaves typed_ empty and erased_ at 1, since
        // only an erase that finds nothing typed is counted.
        if (typed_.empty()) {
          ++erased_;
        } else {
          typed_ = WithoutLastCharacter(typed_);
        }
        break;
      case TextEvent::Kind::Enter: entered_ = true; break;
      case TextEvent::Kind::Close: closed_ = true; break;
    }
  }
  events.clear();
}

}  // namespace kc
