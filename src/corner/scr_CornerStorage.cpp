/*
 * Keeps the corner in step with the platform's DataStorage, which tells whether this window may
 * edit the decks. Start asks for that right, Update polls the state, makes the corner read its
 * lists again when needed and picks the line to show, and OnDestroy gives the right back. Without
 * a DataStorage nothing is shown and changes stay allowed.
 */
#include "corner/scr_CornerStorage.h"

#include "corner/scr_Corner.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/text_label.h"
#include "platform/store/data_storage.h"

KC_DEFINE_COMPONENT(scr_CornerStorage)

namespace {

kc::TextLabel* LabelOf(kc::SceneObject& parent, const char* child) {
  return parent.ChildComponent<kc::TextLabel>(child);
}

}  // namespace

// Everything comes from the platform's storage and the corner's children.
void scr_CornerStorage::Describe(kc::TypeBuilder<scr_CornerStorage>& /*t*/) {}

bool scr_CornerStorage::MayChange() {
  kc::DataStorage* storage = GetEngine().GetDataStorage();
  return !storage || storage->EditingState() == kc::DataStorage::Editing::Here;
}

void scr_CornerStorage::Start() {
  kc::DataStorage* storage = GetEngine().GetDataStorage();
  if (!storage) return;
  // Taken before the first Update so that earlier rereads do not count as new: a counter already
  // at 3 would otherwise differ from the initial 0.
  rereads_ = storage->Rereads();
  storage->AskToEdit();
  asked_ = true;
  Update();
}

void scr_CornerStorage::Update() {
  kc::DataStorage* storage = GetEngine().GetDataStorage();
  if (!storage) return;
  const bool mayChange = MayChange();
  const int rereads = storage->Rereads();
  // What the lists show was read before another window wrote, or before this one
  // got the decks.
  if (rereads != rereads_ || (mayChange && !mayChange_)) {
    if (auto* corner = GetObject().GetComponent<scr_Corner>()) corner->Reshow();
  }
  // Stored after the comparison above, so gaining the right to edit causes one Reshow, not one per
  // frame.
  rereads_ = rereads;
  mayChange_ = mayChange;

  if (const std::string problem = storage->Problem(); !problem.empty()) {
    Show(problem, true);
  } else if (storage->EditingState() == kc::DataStorage::Editing::Elsewhere) {
    Show(kElsewhere, false);
  } else {
    Show(storage->Line(), false);
  }
}

void scr_CornerStorage::OnDestroy() {
  if (!asked_) return;
  if (kc::DataStorage* storage = GetEngine().GetDataStorage()) storage->LeaveEditing();
}

void scr_CornerStorage::Show(const std::string& text, bool problem) {
  kc::TextLabel* label = LabelOf(GetObject(), "StorageLine");
  if (!label) return;
  // The authored colour is saved before the first write to it, so that it can come back once a
  // problem is over.
  if (!haveLineColor_) {
    lineColor_ = label->color;
    haveLineColor_ = true;
  }
  const kc::TextLabel* problemLabel = LabelOf(GetObject(), "Problem");
  label->color = problem && problemLabel ? problemLabel->color : lineColor_;
  // Update calls this again and again; the text is set only when it differs, the colour every
  // time.
  if (text == shown_) return;
  shown_ = text;
  label->SetText(text);
}
