/*
 * Handles the last part of a sunflower's appearance through two messages: the first starts a
 * delayed shrink on `currentObj`, and the shrink's completion sends the second. The tween runs on
 * another object, so `completeTarget` directs "Done" back to this component's own object.
 */
#include "decor/scr_Sunflowers.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/hit_area.h"
#include "platform/tween/tweens.h"
#include "screens/scr_FiniteStateMachine.h"

KC_DEFINE_COMPONENT(scr_Sunflowers)

void scr_Sunflowers::Describe(kc::TypeBuilder<scr_Sunflowers>& t) {
  t.Field("sunflower", &scr_Sunflowers::sunflower);
  t.Field("fsm", &scr_Sunflowers::fsm);
  t.Message("EasedIn", &scr_Sunflowers::EasedIn);
  t.Message("Done", &scr_Sunflowers::Done);
}

void scr_Sunflowers::EasedIn() {
  kc::SceneObject* target = currentObj.Get();
  // With no target no tween starts, so no "Done" follows and `isPlaying` keeps its value.
  if (!target) return;
  // The sunflower stays in full view for a moment before it shrinks away.
  GetEngine().GetTweens().ScaleTo(*target, kc::Vec3::Zero(),
                                  {.time = 0.5f,
                                   .delay = 1.5f,
                                   .ease = kc::Ease::InBack,
                                   .onComplete = "Done",
                                   .completeTarget = kc::Ref<kc::SceneObject>(&GetObject())});
}

void scr_Sunflowers::Done() { isPlaying = false; }
