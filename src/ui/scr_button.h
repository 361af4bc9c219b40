#pragma once
// The tappable control. Every frame it follows the primary pointer against the hit
// area on its own scene object (a ray through `viewCamera`; a nearer hit area hides
// it), tracks one press from the pointer going down on it until the release, and
// reports it through three events:
//   ButtonDownEvent     the button entered the pressed state (never in the frame the
//                       press began; again each time the pointer slides back on)
//   ButtonUpEvent       the pointer slid off during a press
//   ButtonPressedEvent  the press was released over the button
// Its own feedback: a grow and shrink of its x and y scale (coScale, on real time),
// a swap between `upSprite` and `downSprite`, and `snd_down` on entering the
// pressed state, whatever the settings switches say.
//
// Disabling the component stops the pointer handling; the press state is kept and
// the handling resumes from it when enabled again. Handlers that disable the button
// do not cut short the frame's remaining steps.
//
// It offers itself to the engine's focus when it starts, so keys, switches and a
// gamepad can press it (as a tap at its centre); `goesBack` makes it the one
// Escape or a gamepad's B taps while it can be reached (a close, home or back button).
//
// Trace: "button" {object, event: "down" | "up" | "pressed"} as each event is raised.
#include <any>

#include "platform/audio/sound_clip.h"
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/render/sprite.h"
#include "ui/button_delegate.h"

namespace kc {
class Camera;
class SpriteView;
}  // namespace kc

class scr_button : public kc::Component {
  KC_COMPONENT(scr_button)
 public:
  static void Describe(kc::TypeBuilder<scr_button>& t);

  kc::SpritePtr downSprite;
  kc::SpritePtr upSprite;
  bool stayDown = false;  // a completed press leaves the down sprite showing
  kc::ClipPtr snd_down;
  kc::Ref<kc::Camera> viewCamera;  // empty: the main camera, taken before the first frame
  float targetScale = 1.05f;
  float scaleTime = 0.05f;  // seconds of real time per scale change
  bool goesBack = false;    // Escape taps it
  std::any data;  // the caller's tag; the button never reads it
  // The resting scale; must equal the authored x and y scale, since coScale writes
  // x and y from it.
  kc::Vec3 defaultScale = kc::Vec3::One();

  bool isDown = false;     // a press began on the button and is not released yet
  bool isPressed = false;  // during that press the pointer is over the button
  kc::Ref<kc::SpriteView> renderer;

  ButtonEvent ButtonPressedEvent;
  ButtonEvent ButtonDownEvent;
  ButtonEvent ButtonUpEvent;

  // Sets defaultScale to (x, y, 0); the current scale is left alone.
  void SetDefaultScale(kc::Vec2 to);
  // Stores both sprites and shows the one for the current state (down while isDown).
  // Needs a sprite view; without one the sprites are only stored.
  void ChangeSprite(kc::SpritePtr up, kc::SpritePtr down);
  // Ends the press under way, if any, with no pressed event, as if the pointer had
  // been lifted away from the button: for a gesture that takes the press over (a
  // swipe across the category board). A pressed look springs back with an up event.
  void CancelPress();
  // Show the sprite at once when there is a sprite view and that sprite.
  void ShowUpSprite();
  void ShowDownSprite();

  void Start() override;
  void Update() override;

 private:
  bool PointerIsOver() const;
  void Raise(const ButtonEvent& event, const char* name);
  // Stops the running coScale and starts one from `startScale` to `endScale`.
  void RestartScale(float startScale, float endScale);
  kc::Routine CoScale(kc::Vec3 defaultScaleAtStart, float startScale, float endScale);
  void SetScaleFactor(const kc::Vec3& rest, float factor);
};
