/*
 * Runs a two-step gate as a small state machine held in `stage_`. Start finds the children by
 * name, hides the question and subscribes to the buttons; Update then adds up the hold time until
 * Ask swaps the pad for a question. A choice or the back button leads to Finish, which sets the
 * final stage, raises one of the two events and destroys the gate. The press handlers test
 * `stage_` first, so a press that comes after the end changes nothing.
 */
#include "settings/scr_GrownUpGate.h"

#include <algorithm>
#include <any>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/text_label.h"
#include "ui/scr_button.h"

KC_DEFINE_COMPONENT(scr_GrownUpGate)

namespace {

// The choice slots: a full grid of two columns and two rows below the instruction,
// in reading order.
constexpr int kSlotColumns = 2;
constexpr int kSlotRows = 2;
static_assert(kSlotColumns * kSlotRows == scr_GrownUpGate::kChoices, "every slot holds a choice");
constexpr float kSlotsTop = 0.1f;

// Times compare with the engine's slack: a hold of exactly 3 s of 1/64 s steps opens.
constexpr float kGateTimeSlack = 1e-6f;

}  // namespace

void scr_GrownUpGate::Describe(kc::TypeBuilder<scr_GrownUpGate>& t) {
  t.Field("holdSeconds", &scr_GrownUpGate::holdSeconds);
  t.Field("slotSpacing", &scr_GrownUpGate::slotSpacing);
}

void scr_GrownUpGate::Start() {
  kc::SceneObject& gate = GetObject();
  hold_ = kc::Ref<scr_button>(gate.ChildComponent<scr_button>("btn_Hold"));
  if (scr_button* back = gate.ChildComponent<scr_button>("btn_Back"))
    back->ButtonPressedEvent.Subscribe(*this, &scr_GrownUpGate::BackPressed);
  // The authored scale must be taken before ShowHoldProgress first runs below, because that call
  // shrinks the bar to zero width and later widths are worked out from this copy.
  if (kc::SceneObject* bar = gate.Child("HoldBar")) barScale_ = bar->LocalScale();
  for (int i = 0; i < kChoices; ++i) {
    kc::SceneObject* object = gate.Child("Choice" + std::to_string(i));
    // A missing choice leaves an empty ref here, which the later loops skip.
    choices_[i] = kc::Ref<scr_button>(object ? object->ChildComponent<scr_button>("") : nullptr);
    if (scr_button* b = choices_[i].Get()) b->ButtonPressedEvent.Subscribe(*this, &scr_GrownUpGate::ChoicePressed);
    if (object) object->SetActive(false);
  }
  if (kc::SceneObject* instruction = gate.Child("Instruction")) instruction->SetActive(false);
  ShowHoldProgress();
}

void scr_GrownUpGate::Update() {
  if (stage_ != Stage::Holding) return;
  const scr_button* hold = hold_.Get();
  // Only a press that began on the pad and stays on it counts; any let-go starts over.
  if (hold && hold->isDown && hold->isPressed) {
    // Unscaled time keeps the hold at real seconds even when the game's time scale is changed.
    held_ += GetEngine().GetTime().unscaledDeltaTime;
  } else {
    held_ = 0;
  }
  ShowHoldProgress();
  if (held_ + kGateTimeSlack >= holdSeconds) Ask();
}

void scr_GrownUpGate::ShowHoldProgress() {
  kc::SceneObject* bar = GetObject().Child("HoldBar");
  if (!bar) return;
  // Half of a 3 s hold, 1.5 s, gives 0.5 of the authored width. The clamp takes care of the last
  // frame's overshoot, and a hold time of zero or less shows a full bar instead of dividing by
  // zero.
  const float filled = holdSeconds > 0 ? std::clamp(held_ / holdSeconds, 0.0f, 1.0f) : 1.0f;
  bar->SetLocalScale({barScale_.x * filled, barScale_.y, barScale_.z});
}

void scr_GrownUpGate::Ask() {
  // Leaving Holding stops Update at its first line, so the question is made once per gate.
  stage_ = Stage::Asking;
  question_ = MakeGateQuestion(GetEngine().Random(), kChoices, kSlotColumns * kSlotRows);
  kc::SceneObject& gate = GetObject();
  for (const char* name : {"btn_Hold", "HoldBar", "HoldTrack", "HoldHint"})
    if (kc::SceneObject* object = gate.Child(name)) object->SetActive(false);
  if (kc::SceneObject* instruction = gate.Child("Instruction")) {
    instruction->SetActive(true);
    if (auto* label = instruction->ChildComponent<kc::TextLabel>("")) label->SetText(question_.Instruction());
  }
  for (int i = 0; i < kChoices; ++i) {
    scr_button* b = choices_[i].Get();
    if (!b) continue;
    kc::SceneObject& choice = b->GetObject();
    const int slot = question_.slots[static_cast<std::size_t>(i)];
    // Columns are centred on x 0. At the default spacing of 1.6, slot 0 lands at (-0.8, 0.1) and
    // slot 3, in column 1 and row 1, at (0.8, -1.5).
    const float column = static_cast<float>(slot % kSlotColumns) - (kSlotColumns - 1) / 2.0f;
    const float row = static_cast<float>(slot / kSlotColumns);
    const kc::Vec3 at = choice.LocalPosition();
    choice.SetLocalPosition({column * slotSpacing, kSlotsTop - row * slotSpacing, at.z});
    choice.SetActive(true);
    // Stored as an int because ChoicePressed casts to exactly that type; another type here would
    // make every choice count as wrong.
    b->data = question_.numbers[static_cast<std::size_t>(i)];
    if (auto* label = choice.ChildComponent<kc::TextLabel>("Number"))
      label->SetText(std::to_string(question_.numbers[static_cast<std::size_t>(i)]));
  }
}

scr_button* scr_GrownUpGate::ChoiceShowing(int number) const {
  if (stage_ != Stage::Asking) return nullptr;
  for (int i = 0; i < kChoices; ++i)
    if (question_.numbers[static_cast<std::size_t>(i)] == number) return choices_[i].Get();
  return nullptr;
}

void scr_GrownUpGate::ChoicePressed(scr_button& source) {
  if (stage_ != Stage::Asking) return;
  // The pointer form of any_cast gives null for empty or differently typed data, and null closes
  // the gate rather than throwing.
  const int* number = std::any_cast<int>(&source.data);
  Finish(number && *number == question_.answer ? Stage::Opened : Stage::Closed);
}

void scr_GrownUpGate::BackPressed(scr_button& /*source*/) {
  if (stage_ == Stage::Holding || stage_ == Stage::Asking) Finish(Stage::Closed);
}

void scr_GrownUpGate::Finish(Stage how) {
  // The stage changes before the event goes out, so listeners already read the result, and the
  // object is destroyed only after they have been given a reference to it.
  stage_ = how;
  for (const kc::Ref<scr_button>& choice : choices_)
    if (scr_button* b = choice.Get()) b->SetEnabled(false);
  if (how == Stage::Opened) {
    gateOpened.Raise(*this);
  } else {
    gateClosed.Raise(*this);
  }
  GetEngine().GetScene().Destroy(GetObject());
}
