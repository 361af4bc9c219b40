#pragma once
// The settings overlay: a panel that drops in from above the top edge of the screen
// over a darkening fade, with toggles for music, sound effects and voice and a close
// button. The settings button clones it and calls Initialize, then
// StartTransitionOn; the close button ends it, and the overlay then destroys itself
// together with its fade.
//
// Life: opening (buttons locked) until "MovedInPrompt", open, closing (buttons
// locked) until "MovedOutPrompt", destroyed. A transition asked for while one runs
// is ignored, so double presses cannot start overlapping animations. The game is not
// paused meanwhile: the time scale is set to 1 as the overlay starts opening and once
// it has closed, and the overlay's own tweens run on real time.
//
// Each toggle flips its switch in memory only (the switches reach the stored
// settings when the app quits) and speaks its confirmation whatever the switches
// say. The template needs the direct children "btn_Music", "btn_Sound", "btn_Voice"
// and "btn_Close", each with a scr_button, the three toggles with a sprite view on
// their own object, and the toggles' authored up sprites showing the "on" pictures.
// A child "btn_GrownUps", when there is one, opens the grown-ups' gate (`gate`) in
// front of the overlay, and a gate passed opens the grown-ups' corner (the template
// file `corner`); the switches themselves stay one tap away. Builds without the
// corner's editor (no "scr_Corner" component) keep that button hidden.
#include <string>

#include "platform/audio/sound_clip.h"
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/ref.h"
#include "platform/render/sprite.h"

namespace kc {
class SceneObject;
class SpriteView;
}

class scr_button;
class scr_GrownUpGate;

class scr_SettingsPrompt : public kc::Component {
  KC_COMPONENT(scr_SettingsPrompt)
 public:
  static void Describe(kc::TypeBuilder<scr_SettingsPrompt>& t);

  // Authored.
  kc::Ref<kc::SpriteView> fade;  // template of the full-screen darkening layer
  kc::SpritePtr musicOff;
  kc::SpritePtr musicOn;
  kc::SpritePtr soundOn;
  kc::SpritePtr soundOff;
  kc::SpritePtr voiceOff;
  kc::SpritePtr voiceOn;
  kc::ClipPtr downSFX;  // as the overlay starts opening
  kc::ClipPtr upSFX;    // authored, but nothing plays it
  kc::ClipPtr flipSFX;  // as the panel arrives
  kc::ClipPtr clickSFX;
  kc::ClipPtr sndMusicOff;
  kc::ClipPtr sndMusicOn;
  kc::ClipPtr sndFxOff;
  kc::ClipPtr sndFxOn;
  kc::ClipPtr sndVoiceOff;
  kc::ClipPtr sndVoiceOn;
  kc::Ref<scr_GrownUpGate> gate;  // template of the gate in front of the grown-ups' corner
  std::string corner;             // template file of the grown-ups' corner, loaded once the gate opens

  // Run time.
  kc::Ref<scr_button> btnMusic;
  kc::Ref<scr_button> btnSound;
  kc::Ref<scr_button> btnVoice;
  kc::Ref<scr_button> btnClose;
  kc::Ref<scr_button> btnGrownUps;  // optional
  kc::Ref<scr_GrownUpGate> currentGate;
  kc::Ref<kc::SceneObject> currentCorner;
  kc::Ref<kc::SpriteView> sprMusic;
  kc::Ref<kc::SpriteView> sprSound;
  kc::Ref<kc::SpriteView> sprVoice;
  bool isTransitioningOn = false;
  bool isTransitioningOff = false;  // never cleared: closing ends in destruction
  kc::Ref<kc::SpriteView> currentFade;

  // Takes the four buttons and the toggles' sprite views, subscribes to the buttons
  // and shows the current switches.
  void Initialize();
  void StartTransitionOn();
  void StartTransitionOff();
  bool IsTransitioning() const;

  void MusicPressed(scr_button& source);
  void SoundPressed(scr_button& source);
  void VoicePressed(scr_button& source);
  void ClosePressed(scr_button& source);
  // Opens the gate in the middle of the view, unless one is open already.
  void GrownUpsPressed(scr_button& source);
  // The gate was passed: the corner opens in front of the overlay.
  void GateOpened(scr_GrownUpGate& gate);

  // Tween messages: the fade's alpha, and the ends of the two moves.
  void UpdateFloat(float to);
  void MovedInPrompt();
  void MovedOutPrompt();

 private:
  void SetButtonsEnabled(bool enabled);
  bool CornerAvailable();
  // The toggle's picture for a switch that is on stays as authored.
  // The engine's notices for the grown-ups, under the panel, where there are any.
  void ShowNotices();
  static void ShowSwitch(bool on, scr_button& button, kc::SpriteView& view, const kc::SpritePtr& onPicture,
                         const kc::SpritePtr& offPicture);
  void PlayClickIfSoundOn();
  void Speak(const kc::ClipPtr& clip);
};
