#pragma once
// The corner's yes-or-no question ("Delete <title>?"): its "Confirm" child, with a
// "Question" TextLabel and the buttons "btn_Yes" and "btn_No". What an answer does
// is the corner's; this shows, hides and wires the dialog.
#include <string>

#include "platform/core/event.h"

namespace kc {
class SceneObject;
}  // namespace kc

class scr_button;

namespace kc::corner {

class ConfirmDialog {
 public:
  explicit ConfirmDialog(SceneObject& corner);

  // The dialog's buttons raise `yes` and `no`.
  void Wire(Delegate<scr_button> yes, Delegate<scr_button> no) const;
  void Ask(const std::string& question) const;
  void Close() const;

 private:
  SceneObject* dialog_;
};

}  // namespace kc::corner
