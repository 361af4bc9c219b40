#pragma once
// The small button that opens the settings overlay. It lives under the main
// camera for the whole run (the category screen makes it once), and raises
// `settingsPressed` each time it opens the overlay, so the cards can fall silent.
#include "platform/audio/sound_clip.h"
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

class scr_button;
class scr_SettingsPrompt;

class scr_SettingsButton : public kc::Component {
  KC_COMPONENT(scr_SettingsButton)
 public:
  static void Describe(kc::TypeBuilder<scr_SettingsButton>& t);

  // Authored.
  kc::Ref<scr_SettingsPrompt> prompt;  // the overlay template
  kc::ClipPtr voiceSettings;

  // Run time.
  kc::Ref<scr_button> button;
  kc::Ref<scr_SettingsPrompt> currentPrompt;

  kc::Event<scr_SettingsButton> settingsPressed;

  // Locks and unlocks the touch button (the screens do, during their transitions).
  void DisableButton();
  void ActivateButton();
  void ButtonPressed(scr_button& source);

  void Start() override;

 private:
  void SetButtonEnabled(bool enabled);
};
