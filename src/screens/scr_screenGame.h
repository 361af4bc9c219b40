#pragma once
// The frame around card play. Entered with the camera already at the game area, it
// places the next and previous buttons along the bottom edge, the shuffle switch
// top right, the home button top left and the question label, clones the card
// handler and wires them into it. After a 0.8 s entrance ("TransitionOnDone") it
// hands over to the card handler.
//
// Home lets the card handler animate its cards away; when the handler calls
// ReturnToMenu the home and shuffle buttons shrink, the camera moves back up to
// the menu ("MoveCameraBack", then "MovedCamera"), and the machine is asked for
// the category selection. The screen destroys the shuffle button's clone with the
// home button, so repeated visits leave nothing behind.
//
// Named messages answered: "TransitionOnDone", "MoveCameraBack", "MovedCamera".
#include "platform/audio/sound_clip.h"
#include "platform/core/component_type.h"
#include "platform/core/ref.h"
#include "screens/scr_FsmBaseState.h"

namespace kc {
class TextLabel;
}  // namespace kc

class scr_button;
class scr_gameHandler;
class scr_musicHandler;
class scr_SettingsButton;
class scr_windEffect;

class scr_screenGame : public scr_FsmBaseState {
  KC_COMPONENT(scr_screenGame)
 public:
  static void Describe(kc::TypeBuilder<scr_screenGame>& t);

  // Authored templates.
  kc::Ref<scr_gameHandler> gameManager;
  kc::Ref<scr_button> buttonNext;
  kc::Ref<scr_button> buttonPrevious;
  kc::Ref<scr_button> buttonShuffle;
  kc::Ref<scr_button> buttonHome;
  // The question label: its first child is the question background, and its
  // scene object carries the question button.
  kc::Ref<kc::TextLabel> textObject;
  // Authored clips.
  kc::ClipPtr sfxPopup;
  kc::ClipPtr sfxSwoop;
  kc::ClipPtr sfxShrink;
  kc::ClipPtr sfxClick;

  // Found at start-up.
  kc::Ref<scr_musicHandler> musicManager;
  // The live clones, made in Enter.
  kc::Ref<scr_gameHandler> currentManager;
  kc::Ref<scr_button> currentNextButton;
  kc::Ref<scr_button> currentShuffleButton;
  kc::Ref<scr_button> currentPreviousButton;
  kc::Ref<scr_button> currentHomeButton;
  kc::Ref<kc::TextLabel> currentText;
  bool shouldReturnToMenu = false;  // the way back to the menu is complete
  bool handOverDue = false;         // the entrance is over; the card handler waits for the deck
  float buttonSize = 1;             // the home button's resting scale
  kc::Ref<scr_SettingsButton> settingBtn;
  kc::Ref<scr_windEffect> windEffect;  // unset when the scene has none

  void Start() override;
  void Enter() override;
  void TransitionOnDone();
  // Hands over to the card handler once the entrance is over and the chosen deck's
  // pictures and sounds are all there (the web build fetches them when it is
  // chosen); the screen runs on meanwhile.
  void UpdateState() override;
  void HomeButtonPressed(scr_button& source);
  // The way home that a home press starts. The card handler takes it too when it
  // has nothing to show.
  void GoHome();
  // The card handler's leaving animation is over and its objects are gone.
  void ReturnToMenu();
  void MoveCameraBack();
  void MovedCamera();
  // SCREEN_CATEGORY once the way home is complete, else this screen's id.
  int CheckTransitions() override;
  void Exit() override;

 private:
  bool SoundOn() const;
  kc::Ref<kc::SceneObject> Self() const;
};
