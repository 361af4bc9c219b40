/*
 * Runs a one-line text entry on the engine's keyboard. Focus and Blur switch focused_ and ask for
 * the keyboard or let it go; while focused, Update applies the frame's erasures and typing to
 * value, then checks whether entry has ended. Both steps pass through Show, which redraws the
 * label and hands the keyboard the current text. Only Enter raises entered.
 */
#include "ui/scr_TextField.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/input/keyboard.h"
#include "platform/render/text_label.h"
#include "ui/scr_button.h"

KC_DEFINE_COMPONENT(scr_TextField)

namespace {

constexpr const char* kCaret = "|";

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): the two bytes C3 A9 count as
// 1.
int Characters(const std::string& text) {
  int count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

}  // namespace

void scr_TextField::Describe(kc::TypeBuilder<scr_TextField>& t) {
  t.Field("value", &scr_TextField::value);
  t.Field("placeholder", &scr_TextField::placeholder);
  t.Field("maxLength", &scr_TextField::maxLength);
}

void scr_TextField::Start() {
  if (scr_button* b = GetObject().GetComponent<scr_button>()) b->ButtonPressedEvent.Subscribe(*this, &scr_TextField::Tapped);
  Show();
}

void scr_TextField::Tapped(scr_button& /*source*/) { Focus(); }

void scr_TextField::Focus() {
  focused_ = true;
  GetEngine().GetKeyboard().Want(true);
  Show();
}

void scr_TextField::Blur() {
  if (!focused_) return;
  focused_ = false;
  GetEngine().GetKeyboard().Want(false);
  Show();
}

void scr_TextField::SetValue(const std::string& text) {
  value = text;
  Show();
}

void scr_TextField::Update() {
  if (!focused_) return;
  const kc::Keyboard& keyboard = GetEngine().GetKeyboard();
  const std::string before = value;
  // Erasures go first, so a frame holding both removes old characters before adding new ones.
  for (int i = 0; i < keyboard.Erased(); ++i) value = kc::WithoutLastCharacter(value);
  // Whole characters only: a name cut inside a UTF-8 sequence would not draw.
  for (std::size_t i = 0; i < keyboard.Typed().size();) {
    std::size_t end = i + 1;
    while (end < keyboard.Typed().size() && (static_cast<unsigned char>(keyboard.Typed()[end]) & 0xC0) == 0x80) ++end;
    // Counted again for each character because value grows in this loop; at the limit the rest of
    // the frame's text is dropped.
    if (Characters(value) >= maxLength) break;
    const std::string character = keyboard.Typed().substr(i, end - i);
    // Line breaks and other control characters have no place in a one-line field.
    if (static_cast<unsigned char>(character[0]) >= 0x20 && character != "\x7f") value += character;
    i = end;
  }
  if (value != before) Show();
  if (keyboard.Entered()) {
    // Blur comes before the event, so a handler that calls Focus again keeps the keyboard.
    Blur();
    entered.Raise(*this);
  } else if (keyboard.Closed()) {
    Blur();  // what was typed stays, and nothing is done with it yet
  }
}

void scr_TextField::OnDestroy() {
  if (focused_) GetEngine().GetKeyboard().Want(false);
}

void scr_TextField::Show() {
  kc::TextLabel* label = GetObject().GetComponent<kc::TextLabel>();
  // Done before the label check, so the keyboard gets the text even where the object has no label.
  if (focused_) GetEngine().GetKeyboard().SetFieldText(value);
  if (!label) return;
  if (focused_) {
    label->SetText(value + kCaret);
  } else {
    label->SetText(value.empty() ? placeholder : value);
  }
}
