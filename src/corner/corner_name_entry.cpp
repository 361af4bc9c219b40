/*
 * Looks the dialog up once and does nothing without it, while its field, buttons and prompt are
 * looked up again on each use and skipped where absent. Ask fills and focuses the field, Typed
 * reads it back, and Close gives up the focus before hiding the dialog. Lift works from current
 * positions.
 */
#include "corner/corner_name_entry.h"

#include "corner/keyboard_lift.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "platform/render/text_label.h"
#include "ui/scr_TextField.h"
#include "ui/scr_button.h"

namespace kc::corner {

NameEntryDialog::NameEntryDialog(SceneObject& corner) : dialog_(corner.Child("NameEntry")) {}

scr_TextField* NameEntryDialog::Field() const {
  return dialog_ ? dialog_->ChildComponent<scr_TextField>("Field") : nullptr;
}

void NameEntryDialog::Wire(Delegate<scr_button> save, Delegate<scr_button> cancel,
                           Delegate<scr_TextField> entered) const {
  if (!dialog_) return;
  if (auto* button = dialog_->ChildComponent<scr_button>("btn_Save"))
    button->ButtonPressedEvent.Subscribe(std::move(save));
  if (auto* button = dialog_->ChildComponent<scr_button>("btn_Cancel"))
    button->ButtonPressedEvent.Subscribe(std::move(cancel));
  if (scr_TextField* field = Field()) field->entered.Subscribe(std::move(entered));
}

void NameEntryDialog::Ask(const std::string& prompt, const std::string& value) const {
  if (!dialog_) return;
  if (auto* label = dialog_->ChildComponent<TextLabel>("Prompt")) label->SetText(prompt);
  dialog_->SetActive(true);
  // The dialog is already active here, and the old value is replaced before typing can begin.
  if (scr_TextField* field = Field()) {
    field->SetValue(value);
    field->Focus();  // the keyboard comes up with the question
  }
}

void NameEntryDialog::Close() const {
  if (!dialog_) return;
  if (scr_TextField* field = Field()) field->Blur();
  dialog_->SetActive(false);
}

std::string NameEntryDialog::Typed() const {
  const scr_TextField* field = Field();
  return field ? field->value : "";
}

void NameEntryDialog::Focus() const {
  if (scr_TextField* field = Field()) field->Focus();
}

// Measures the field where it stands now, so a second call after a lift adds only what is still
// lacking. It never moves the dialog down: once raised, it stays there until something else places
// it.
void NameEntryDialog::Lift(Engine& engine) const {
  const Camera* camera = engine.MainCamera();
  const Screen& screen = engine.GetScreen();
  const auto* box = dialog_ ? dialog_->ChildComponent<BoxHitArea>("Field") : nullptr;
  if (!camera || !box || screen.height <= 0) return;
  const SceneObject& field = box->GetObject();
  // The orthographic size is half the view's height: size 5 on 1000 pixels gives 0.01 units a
  // pixel.
  const float worldPerPixel = 2 * camera->orthographicSize / static_cast<float>(screen.height);
  // The hit area's lower edge, relative to the camera as KeyboardLift expects.
  const float bottom = field.Position().y + (box->Center().y - 0.5f * box->Size().y) * field.WorldScale().y -
                       camera->GetObject().Position().y;
  const float lift = KeyboardLift(screen, worldPerPixel, bottom);
  if (lift > 0) dialog_->SetPosition(dialog_->Position() + Vec3{0, lift, 0});
}

}  // namespace kc::corner
