/*
 * Watches its object's position once a frame and, under calm motion, answers a sudden jump by
 * showing a veil that fades out. Start takes the first position and hides the veil, then the Watch
 * routine calls Follow after each frame wait.
 */
#include "ui/scr_calmFade.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/sprite_view.h"
#include "platform/tween/tweens.h"

KC_DEFINE_COMPONENT(scr_calmFade)

void scr_calmFade::Describe(kc::TypeBuilder<scr_calmFade>& t) {
  t.Field("veil", &scr_calmFade::veil);
  t.Field("fadeSeconds", &scr_calmFade::fadeSeconds);
  t.Field("jumpDistance", &scr_calmFade::jumpDistance);
}

void scr_calmFade::Start() {
  last_ = GetObject().Position();
  if (kc::SpriteView* view = veil.Get()) view->GetObject().SetActive(false);
  StartRoutine("watch", Watch());
}

kc::Routine scr_calmFade::Watch() {
  for (;;) {
    co_await kc::NextFrame{};
    Follow();
  }
}

float scr_calmFade::Shown() const {
  // A negative start time means no fade has begun. Otherwise alpha falls linearly on real time:
  // 0.1 s into a 0.4 s fade gives 0.75.
  if (fadeStarted_ < 0 || fadeSeconds <= 0) return 0;
  const double t = (GetEngine().GetTime().realtimeSinceStartup - fadeStarted_) / fadeSeconds;
  return 1.0f - static_cast<float>(std::clamp(t, 0.0, 1.0));
}

void scr_calmFade::Follow() {
  kc::Engine& engine = GetEngine();
  const kc::Vec3 at = GetObject().Position();
  const kc::Vec3 moved = at - last_;
  // Updated before the veil check, so last_ stays one frame old even while there is no veil.
  last_ = at;
  kc::SpriteView* view = veil.Get();
  if (!view) return;
  if (engine.GetTweens().Calm() && std::hypot(moved.x, moved.y) > jumpDistance)
    fadeStarted_ = engine.GetTime().realtimeSinceStartup;
  const float shown = Shown();
  view->GetObject().SetActive(shown > 0);
  kc::Color c = view->color;
  c.a = shown;
  view->SetColor(c);
}
