#pragma once
// The gate in front of the grown-ups' corner: something a small child does not pass
// by tapping around, and an adult passes in a few seconds.
//
// First the hold pad must be pressed and held for `holdSeconds` of real time; the bar
// fills while it is held, and letting go (or sliding off) before the end empties it.
// Then the pad and bar give way to a sum to read and work out ("What is eight plus
// seven?") and four numbers in a two-by-two grid (`GateQuestion`). The right number opens the gate; a wrong
// one, or the back button at any point, closes it. Either way the gate then destroys
// itself, so the next try starts from the hold again with a new question.
//
// The template needs the direct children "btn_Hold", "btn_Back" (each with a
// scr_button), "HoldBar" (a sprite view whose x scale grows from 0 to its authored
// scale), "Instruction" (a TextLabel) and "Choice0".."Choice3" (each with a scr_button
// and a child "Number" with a TextLabel). The instruction and choices start hidden;
// "HoldTrack" and "HoldHint", where there are, hide with the pad and bar.
#include <string>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "settings/gate_question.h"

class scr_button;
class scr_GrownUpGate;

using GateEvent = kc::Event<scr_GrownUpGate>;

class scr_GrownUpGate : public kc::Component {
  KC_COMPONENT(scr_GrownUpGate)
 public:
  static void Describe(kc::TypeBuilder<scr_GrownUpGate>& t);

  static constexpr int kChoices = 4;

  // Authored.
  float holdSeconds = 3;
  float slotSpacing = 1.6f;  // between the centres of neighbouring choice slots

  enum class Stage { Holding, Asking, Opened, Closed };

  Stage GetStage() const { return stage_; }
  float HeldSeconds() const { return held_; }
  const GateQuestion& Question() const { return question_; }
  // The choice button showing `number`, or null.
  scr_button* ChoiceShowing(int number) const;

  GateEvent gateOpened;  // the right number was tapped
  GateEvent gateClosed;  // a wrong number or the back button

  void Start() override;
  void Update() override;

  void ChoicePressed(scr_button& source);
  void BackPressed(scr_button& source);

 private:
  void Ask();
  void Finish(Stage how);
  void ShowHoldProgress();

  Stage stage_ = Stage::Holding;
  float held_ = 0;
  GateQuestion question_;
  kc::Ref<scr_button> hold_;
  kc::Ref<scr_button> choices_[kChoices];
  kc::Vec3 barScale_ = kc::Vec3::One();
};
