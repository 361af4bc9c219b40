#include "settings/scr_SettingsButton.h"

#include "audio/SoundHelper.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "settings/scr_SettingsPrompt.h"
#include "settings/scr_settings.h"
#include "ui/anchor_point.h"
#include "ui/scr_ScreenAnchor.h"
#include "ui/scr_button.h"

KC_DEFINE_COMPONENT(scr_SettingsButton)

namespace {
// The overlay starts this far above the top anchor and drops in from there.
constexpr float kPromptStartAbove = 5;
constexpr float kPromptZ = -98;
}  // namespace

void scr_SettingsButton::Describe(kc::TypeBuilder<scr_SettingsButton>& t) {
  t.Field("prompt", &scr_SettingsButton::prompt);
  t.Field("voiceSettings", &scr_SettingsButton::voiceSettings);
}

void scr_SettingsButton::Start() {
  button = kc::Ref<scr_button>(GetObject().GetComponent<scr_button>());
  if (scr_button* b = button.Get()) b->ButtonPressedEvent.Subscribe(*this, &scr_SettingsButton::ButtonPressed);
}

void scr_SettingsButton::DisableButton() { SetButtonEnabled(false); }

void scr_SettingsButton::ActivateButton() { SetButtonEnabled(true); }

// A screen may lock the button in the frame that made it, before the start-up
// step has taken it: the lock must still hold.
void scr_SettingsButton::SetButtonEnabled(bool enabled) {
  scr_button* b = button ? button.Get() : GetObject().GetComponent<scr_button>();
  if (b) b->SetEnabled(enabled);
}

void scr_SettingsButton::ButtonPressed(scr_button& /*source*/) {
  // One overlay at a time: it is live while it opens, stays open and closes.
  if (currentPrompt) return;
  kc::Engine& engine = GetEngine();
  if (scr_settings::Instance(engine).GetVoice()) SoundHelper::PlaySound(engine, voiceSettings);
  settingsPressed.Raise(*this);

  const scr_SettingsPrompt* overlayTemplate = prompt.Get();
  if (!overlayTemplate) return;
  scr_SettingsPrompt* overlay = engine.GetScene().Instantiate(*overlayTemplate, {0, 0, kPromptZ});
  // Its drop-in and lift-out are tweens from this anchor; a screen change moves them along.
  scr_ScreenAnchor::Pin(overlay->GetObject(), AnchorPoint::UpperCenter, {0, kPromptStartAbove});
  currentPrompt = kc::Ref<scr_SettingsPrompt>(overlay);
  overlay->Initialize();
  overlay->StartTransitionOn();
}
