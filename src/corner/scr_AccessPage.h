#pragma once
// The grown-ups' corner's page for a child who plays without touching: how the
// focus is driven (keys, one switch scanning, two switches), the scanning pace,
// the two switches' keys, calmer motion and the levels of voice, music and effects.
// Each row is a button whose label says its choice; a press moves it to the next
// choice (a key row waits for the next key pressed and takes that). Every change
// is stored at once and reaches the game at once (AccessSettings). "Back" (or
// Escape) closes the page.
//
// The template (templates/corner/access.json) needs the direct children
// "btn_AccessBack", "btn_Mode", "btn_Pace", "btn_StepKey", "btn_PressKey", "btn_Calm",
// "btn_Voice", "btn_Music" and "btn_Effects", each with a scr_button and a child
// "Label" with a TextLabel.
#include <string>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "settings/access_settings.h"

class scr_button;

class scr_AccessPage : public kc::Component {
  KC_COMPONENT(scr_AccessPage)
 public:
  static void Describe(kc::TypeBuilder<scr_AccessPage>& t);

  void Start() override;
  void Update() override;

  const AccessSettings& Settings() const { return settings_; }

  void ModePressed(scr_button& source);
  void PacePressed(scr_button& source);
  void StepKeyPressed(scr_button& source);
  void PressKeyPressed(scr_button& source);
  void CalmPressed(scr_button& source);
  void VoicePressed(scr_button& source);
  void MusicPressed(scr_button& source);
  void EffectsPressed(scr_button& source);
  void BackPressed(scr_button& source);

 private:
  void Subscribe(const char* child, void (scr_AccessPage::*pressed)(scr_button&));
  void Changed();
  void ShowLabels();

  AccessSettings settings_;
  // The key row waiting for the next key: none, the step switch or the press switch.
  enum class Waiting { None, Step, Press } waiting_ = Waiting::None;
};
