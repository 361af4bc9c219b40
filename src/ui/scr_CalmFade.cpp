/*
 * Covers a sudden camera move with a veil that then clears on real time. Start hides the veil and
 * launches Watch, which runs Follow once a frame. Follow compares the position with last_,
 * restarts the fade on a jump and gives the veil the alpha from Shown.
 */
#include "ui/scr_CalmFade.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/sprite_view.h"
#include "platform/tween/tweens.h"

KC_DEFINE_COMPONENT(scr_CalmFade)

void scr_CalmFade::Describe(kc::TypeBuilder<scr_CalmFade>& t) {
  t.Field("veil", &scr_CalmFade::veil);
  t.Field("fadeSeconds", &scr_CalmFade::fadeSeconds);
  t.Field("jumpDistance", &scr_CalmFade::jumpDistance);
}

void scr_CalmFade::Start() {
  last_ = GetObject().Position();
  if (kc::SpriteView* view = veil.Get()) view->GetObject().SetActive(false);
  StartRoutine("watch", Watch());
}

kc::Routine scr_CalmFade::Watch() {
  for (;;) {
    co_await kc::NextFrame{};
    Follow();
  }
}

// Returns the veil's alpha: 1 as a fade starts, 0 once it is over or before the first; 0.07 s into
// 0.35 s gives 0.8.
float scr_CalmFade::Shown() const {
  if (fadeStarted_ < 0 || fadeSeconds <= 0) return 0;
  const double t = (GetEngine().GetTime().realtimeSinceStartup - fadeStarted_) / fadeSeconds;
  return 1.0f - static_cast<float>(std::clamp(t, 0.0, 1.0));
}

void scr_CalmFade::Follow() {
  kc::Engine& engine = GetEngine();
  const kc::Vec3 at = GetObject().Position();
  const kc::Vec3 moved = at - last_;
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
