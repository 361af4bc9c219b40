/*
 * Start fills the list of clones that Update and BounceAll later walk, and both hand each clone
 * they pick to Bounce, which queues its tweens and returns at once.
 */
#include "scr_BadgeRow.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"

KC_DEFINE_COMPONENT(scr_BadgeRow)

void scr_BadgeRow::Describe(kc::TypeBuilder<scr_BadgeRow>& t) {
  t.Field("badge", &scr_BadgeRow::badge);
  t.Field("count", &scr_BadgeRow::count);
  t.Field("spacing", &scr_BadgeRow::spacing);
  t.Message("BounceAll", &scr_BadgeRow::BounceAll);
}

void scr_BadgeRow::Start() {
  // Returning here leaves the list empty, so later presses and messages find nothing to bounce.
  if (!badge) return GetEngine().GetLog().Error("scr_BadgeRow on " + GetObject().Name() + ": no badge template");
  // Centres the row on this object: 3 clones at spacing 2.5 give left = -2.5, so offsets -2.5, 0
  // and 2.5.
  const float left = -spacing * static_cast<float>(count - 1) / 2;
  for (int i = 0; i < count; ++i) {
    const kc::Vec3 at = GetObject().Position() + kc::Vec3(left + spacing * static_cast<float>(i), 0, 0);
    badges.emplace_back(&GetEngine().GetScene().Instantiate(*badge, at));
  }
}

void scr_BadgeRow::Update() {
  kc::Engine& engine = GetEngine();
  const kc::Camera* camera = engine.MainCamera();
  if (!camera || !engine.GetPointer().WentDown()) return;
  const auto hit = engine.GetPhysics().RayCast(camera->ScreenPointToRay(engine.GetPointer().Position()));
  if (!hit) return;
  for (const auto& clone : badges) {
    // Matches by identity, so a hit area on a clone's child object would not count as a tap.
    if (clone && &hit->area->GetObject() == clone.Get()) {
      ++taps;
      Bounce(*clone);
    }
  }
}

void scr_BadgeRow::BounceAll() {
  for (const auto& clone : badges)
    if (clone) Bounce(*clone);
}

// Up with an overshoot, then back: the second tween begins as the first ends and
// takes the scale over from it.
void scr_BadgeRow::Bounce(kc::SceneObject& target) {
  kc::Tweens& tweens = GetEngine().GetTweens();
  tweens.ScaleTo(target, kc::Vec3(1.3f, 1.3f, 1), {.time = 0.15f, .ease = kc::Ease::OutBack});
  // The delay has to equal the first tween's time; together they last 0.15 + 0.2 = 0.35 s.
  tweens.ScaleTo(target, kc::Vec3::One(), {.time = 0.2f, .delay = 0.15f, .ease = kc::Ease::InOutSine});
}
