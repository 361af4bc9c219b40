#pragma once
// Carries a wind streak across the sky: it drifts at `velocity` (world units a
// second of game time) and fades in over its first `fadeSeconds` and out over the
// last `fadeSeconds` of its `lifeSeconds`, from and to nothing, so a streak neither
// pops in nor vanishes where it stands. The alpha it fades to is its sprite view's
// own when it is made.
//
// Its path crosses the main camera's whole view, on any screen shape: a streak too
// slow to get from out of sight at one side to out of sight at the other within its
// life speeds up until it does, and one whose path from where it was made would
// start or end in sight moves sideways to the nearest place from which it starts
// and ends out of sight. When the screen changes on its way (a phone turned
// sideways), it speeds up as much as it needs to leave the wider view in time.
// Being made, not the start-up step, settles its path and first alpha, since the
// frame that makes a streak already draws it.
#include <optional>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"

class scr_StreakDrift : public kc::Component {
  KC_COMPONENT(scr_StreakDrift)
 public:
  static void Describe(kc::TypeBuilder<scr_StreakDrift>& t);

  kc::Vec3 velocity{2.5f, 0, 0};
  float fadeSeconds = 0.8f;
  float lifeSeconds = 5.0f;  // the wind effect destroys its streaks 5 s after making them

  void Awake() override;
  void Update() override;
  void OnScreenChanged() override;

 private:
  float age_ = 0;
  float fullAlpha_ = 1;
  void ApplyFade();
  // The main camera's view across the wind: the streak's offset from the view's
  // centre in the direction it drifts, and the offset `reach` at which it is just
  // out of sight (-reach behind the edge it comes from, +reach past the other).
  struct Across {
    float offset, reach, along, centre;
  };
  std::optional<Across> ViewAcross() const;
  void CrossTheView();
  float PictureReach() const;
};
