#pragma once
// The corner's question for a deck's name ("Name of the new deck", "New name for
// ..."): its "NameEntry" child, with a "Prompt" TextLabel, a "Field" (a
// scr_TextField) and the buttons "btn_Save" and "btn_Cancel". What the name is
// for is the corner's; this shows, hides, wires and lifts the dialog.
#include <string>

#include "platform/core/event.h"

namespace kc {
class Engine;
class SceneObject;
}  // namespace kc

class scr_button;
class scr_TextField;

namespace kc::corner {

class NameEntryDialog {
 public:
  explicit NameEntryDialog(SceneObject& corner);

  // "Save" raises `save`, "Cancel" `cancel`, and Enter in the field `entered`.
  void Wire(Delegate<scr_button> save, Delegate<scr_button> cancel, Delegate<scr_TextField> entered) const;
  // Shows the dialog with `value` in the field, which takes the keyboard.
  void Ask(const std::string& prompt, const std::string& value) const;
  void Close() const;
  // What the field holds ("" without one).
  std::string Typed() const;
  // The keyboard comes back to the field.
  void Focus() const;
  // The dialog, pinned at the middle of the screen, goes up above an on-screen
  // keyboard that would cover the field.
  void Lift(Engine& engine) const;

 private:
  scr_TextField* Field() const;

  SceneObject* dialog_;
};

}  // namespace kc::corner
