#pragma once
// The category selection, the second screen of the menu. It clones the authored
// board of category buttons, drops the buttons in one after another with a landing
// sound of rising pitch, speaks the prompt and waits for a tap; meanwhile a random
// button squeezes every two seconds. A tap stores the chosen deck's name under
// "kvPlayDeck-SelectedLevel" (the card handler loads the deck by it), starts the
// in-game music, flies the button out while the others shrink, and moves the main
// camera down to the game area; once it has arrived the screen asks for the game
// screen.
//
// The first visit also makes the settings button and hangs it under the main
// camera, where it stays for the rest of the run; later visits reuse it.
//
// Content it copes with: a button without a scr_levelButton (or whose deck is
// unset) is reported when the board is built and its taps are ignored; a board of
// one button squeezes that button each time and an empty board squeezes nothing.
//
// Named messages answered: "PlayResizeSFX" (a button's drop-in tween begins),
// "PlayLandSFX" (nothing sends it), "TransitionOnDone" (the buttons now take taps)
// and "MovedCamera" (the camera has reached the game area).
#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/core/component_type.h"
#include "platform/core/ref.h"
#include "screens/scr_FsmBaseState.h"

namespace kc {
class SceneObject;
}  // namespace kc

class scr_button;
class scr_level;
class scr_musicHandler;
class scr_SettingsButton;

class scr_screenCategorySelection : public scr_FsmBaseState {
  KC_COMPONENT(scr_screenCategorySelection)
 public:
  static void Describe(kc::TypeBuilder<scr_screenCategorySelection>& t);

  // Authored templates: the board, whose active descendants carry the category
  // buttons, and the settings button made on the first visit.
  kc::Ref<kc::SceneObject> background;
  kc::Ref<scr_SettingsButton> settingsButton;
  // Authored clips.
  kc::ClipPtr sfxBoxLand;    // each button landing
  kc::ClipPtr sfxResize;     // only "PlayLandSFX" plays it
  kc::ClipPtr sfxCymbal;     // carried by the scene; nothing plays it
  kc::ClipPtr sfxStartGame;  // a category has been chosen
  kc::ClipPtr sfxSqueeze;    // each idle squeeze
  kc::ClipPtr sndChooseCards;  // the spoken prompt

  // Found at start-up.
  kc::Ref<scr_musicHandler> musicManager;
  // The board clone and its buttons in board order, made in Enter.
  std::vector<kc::Ref<scr_button>> instancedButtons;
  kc::Ref<kc::SceneObject> currentBackground;
  bool selectedGame = false;     // a category has been chosen; no more picks or squeezes
  bool haveStarted = false;      // the camera has reached the game area
  float timer = 0;               // idle seconds since the last squeeze
  bool isTransitioning = false;  // the buttons are still dropping in
  int preIndex = 0;              // the button squeezed last
  kc::Ref<scr_SettingsButton> currentSettings;
  float landPitch = 1.5f;    // of the next landing sound; x1.1 after each landing
  float resizePitch = 0.5f;  // of the next "PlayLandSFX" sound; +0.05 after each
  const float buttonSize = 1.0f;  // the settings button's resting scale
  const float cardSize = 0.8f;    // a category button's resting scale

  void Start() override;

  // Speaks the prompt, builds the board and starts the drop-in.
  void Enter() override;
  // The idle squeeze.
  void UpdateState() override;
  // SCREEN_GAME once the camera has arrived, else this screen's id.
  int CheckTransitions() override;
  // Destroys the screen's own object, and the board and its buttons with it.
  void Exit() override;

  void ButtonPressed(scr_button& source);
  // The decks have changed (the grown-ups' corner): the board is made again from the
  // decks there are now, its tiles at rest, taking taps unless they are still
  // dropping in; nothing happens once a deck has been chosen.
  void RefreshBoard();
  void PlayResizeSFX();
  void PlayLandSFX();
  void TransitionOnDone();
  void MovedCamera();

 private:
  void BuildBoard();
  // The board's category buttons in board order, those on pages not shown too.
  void CollectButtons();
  void FindOrMakeSettingsButton();
  void DropInButtons();
  // Reported once here, so a tap on a broken button can be ignored quietly.
  void ReportButtonsWithoutDeck() const;
  // The button to squeeze next: never the last one, unless it is the only one.
  int NextSqueezeIndex() const;
  void Squeeze(scr_button& button);
  // The deck a category button starts, or null when it has none.
  static const scr_level* DeckOf(const scr_button& button);
  void FlyOut(scr_button& chosen);
  void ShrinkAway(scr_button& other);
  bool SoundOn() const;
  bool VoiceOn() const;
  kc::Ref<kc::SceneObject> Self() const;
};
