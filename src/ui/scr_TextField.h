#pragma once
// A one-line text entry: a tap on its button takes the keyboard (the on-screen one
// where the system has one), typing adds to `value` up to `maxLength` characters,
// backspace takes the last character back, Enter (or Blur) lets the keyboard go and
// raises `entered`. The TextLabel on its object shows the value, with a caret while
// it has the keyboard, or `placeholder` while the value is empty and it has not.
#include <string>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

class scr_button;
class scr_TextField;

using TextFieldEvent = kc::Event<scr_TextField>;

class scr_TextField : public kc::Component {
  KC_COMPONENT(scr_TextField)
 public:
  static void Describe(kc::TypeBuilder<scr_TextField>& t);

  std::string value;
  std::string placeholder;
  int maxLength = 40;  // characters, not bytes

  TextFieldEvent entered;

  bool HasKeyboard() const { return focused_; }
  void Focus();
  void Blur();
  void SetValue(const std::string& text);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Tapped(scr_button& source);

 private:
  void Show();
  bool focused_ = false;
};
