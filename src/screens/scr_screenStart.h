#pragma once
// The title screen, shown once per run when the main scene opens. It speaks the
// title at start-up, grows the title, the subtitle and the start button in one after
// the other, and waits for the start button. A press shrinks everything away, moves
// the camera down to the menu area and, once the camera has arrived, removes the
// screen's own scene object; the state machine then shows the category selection.
//
// Of the clones it makes, only the subtitle is a child of the screen and goes with
// it; the start button, the title and the logo stay in the scene.
//
// Named messages answered: "TransitionDone" (the button has grown in and now takes
// presses), "ScaleUp" / "ScaleDown" (the two halves of an optional pulse of the
// button, started only by authored content) and "TransitionOffDone" (the camera
// has arrived). The title's "PlayApplause" has no receiver here.
#include <cstddef>
#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "screens/scr_FsmBaseState.h"

namespace kc {
class SceneObject;
struct TweenOptions;
}  // namespace kc

class scr_button;
class scr_musicHandler;

class scr_screenStart : public scr_FsmBaseState {
  KC_COMPONENT(scr_screenStart)
 public:
  static void Describe(kc::TypeBuilder<scr_screenStart>& t);

  // Authored templates.
  kc::Ref<scr_button> btnStart;
  kc::Ref<kc::SceneObject> GameTitle;
  kc::Ref<kc::SceneObject> GameSubtitle;
  kc::Ref<kc::SceneObject> LogoZeph;  // carried by the scene; this screen never shows it
  kc::Ref<kc::SceneObject> LogoMirn;  // the logo at the top-right corner

  // Authored clips.
  kc::ClipPtr sfxCymbal;
  kc::ClipPtr sfxClick;
  kc::ClipPtr sfxApplause;  // carried by the scene; nothing plays it
  kc::ClipPtr sndTitle;     // the spoken title
  // Only the fourth clip is played. A shorter list is reported when the screen is
  // made and the swooshes are skipped.
  std::vector<kc::ClipPtr> sfxSwoop;

  // Found at start-up.
  kc::Ref<scr_musicHandler> musicManager;
  // The live clones, made in Enter.
  kc::Ref<scr_button> currentStartButton;
  kc::Ref<kc::SceneObject> currentGameTitle;
  kc::Ref<kc::SceneObject> currentGameSubTitle;
  kc::Ref<kc::SceneObject> currentLogoZeph;  // never set
  kc::Ref<kc::SceneObject> currentLogoMirn;
  bool transitionDone = false;  // the button has grown in and listens for presses
  bool pressedPlay = false;     // the button has been pressed

  void Awake() override;
  void Start() override;

  // Clones the button, title, subtitle and logo and starts their entrance.
  void Enter() override;
  // SCREEN_CATEGORY once the grown-in button has been pressed, else this screen's id.
  int CheckTransitions() override;
  void UpdateState() override;
  // The screen leaves by itself when its camera move is over, not here.
  void Exit() override;

  void TransitionDone();
  void ScaleUp();
  void ScaleDown();
  void currentStartButton_ButtonPressedEvent(scr_button& source);
  void StartTransitionOff();
  void TransitionOffDone();

 private:
  static constexpr std::size_t kSwooshIndex = 3;

  bool SoundOn() const;
  bool HasSwoosh() const { return sfxSwoop.size() > kSwooshIndex; }
  kc::Ref<kc::SceneObject> Self() const;
  kc::Ref<kc::SceneObject> StartButtonObject() const;
  // A clone of the template at a world position, or unset when the template is.
  kc::Ref<kc::SceneObject> CloneAt(const kc::Ref<kc::SceneObject>& objectTemplate, const kc::Vec3& position) const;
  // Skipped when the object has gone, so a half-authored screen still runs.
  void TweenScale(const kc::Ref<kc::SceneObject>& object, const kc::Vec3& to, const kc::TweenOptions& options) const;
};
