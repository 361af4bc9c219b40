/*
 * Looks the dialog up once, at construction, and does nothing in any later call if the corner has
 * no such child. Ask and Close only switch that child on and off.
 */
#include "corner/corner_confirm.h"

#include "platform/core/scene_object.h"
#include "platform/render/text_label.h"
#include "ui/scr_button.h"

namespace kc::corner {

ConfirmDialog::ConfirmDialog(SceneObject& corner) : dialog_(corner.Child("Confirm")) {}

void ConfirmDialog::Wire(Delegate<scr_button> yes, Delegate<scr_button> no) const {
  if (!dialog_) return;
  if (auto* button = dialog_->ChildComponent<scr_button>("btn_Yes"))
    button->ButtonPressedEvent.Subscribe(std::move(yes));
  if (auto* button = dialog_->ChildComponent<scr_button>("btn_No")) button->ButtonPressedEvent.Subscribe(std::move(no));
}

// The text is set before the dialog is shown, so it does not appear with the previous question.
void ConfirmDialog::Ask(const std::string& question) const {
  if (!dialog_) return;
  if (auto* label = dialog_->ChildComponent<TextLabel>("Question")) label->SetText(question);
  dialog_->SetActive(true);
}

void ConfirmDialog::Close() const {
  if (dialog_) dialog_->SetActive(false);
}

}  // namespace kc::corner
