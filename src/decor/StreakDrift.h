#pragma once
// Carries a wind streak across the sky: it drifts at `velocity` (world units a
// second of game time) and fades in over its first `fadeSeconds` and out over the
// last `fadeSeconds` of its `lifeSeconds`, from and to nothing, so a streak neither
// pops in nor vanishes where it stands. The alpha it fades to is its sprite view's
// own at the start.
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"

class StreakDrift : public kc::Component {
  KC_COMPONENT(StreakDrift)
 public:
  static void Describe(kc::TypeBuilder<StreakDrift>& t);

  kc::Vec3 velocity{2.5f, 0, 0};
  float fadeSeconds = 0.8f;
  float lifeSeconds = 5.0f;  // the wind effect destroys its streaks 5 s after making them

  void Start() override;
  void Update() override;

 private:
  float age_ = 0;
  float fullAlpha_ = 1;
  void ApplyFade();
};
