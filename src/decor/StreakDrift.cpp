#include "decor/StreakDrift.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/sprite_view.h"

KC_DEFINE_COMPONENT(StreakDrift)

void StreakDrift::Describe(kc::TypeBuilder<StreakDrift>& t) {
  t.Field("velocity", &StreakDrift::velocity);
  t.Field("fadeSeconds", &StreakDrift::fadeSeconds);
  t.Field("lifeSeconds", &StreakDrift::lifeSeconds);
}

void StreakDrift::Start() {
  if (const kc::SpriteView* view = GetObject().GetComponent<kc::SpriteView>()) fullAlpha_ = view->color.a;
  ApplyFade();
}

void StreakDrift::Update() {
  const float step = GetEngine().GetTime().deltaTime;
  age_ += step;
  kc::SceneObject& object = GetObject();
  object.SetPosition(object.Position() + velocity * step);
  ApplyFade();
}

void StreakDrift::ApplyFade() {
  kc::SpriteView* view = GetObject().GetComponent<kc::SpriteView>();
  if (!view) return;
  float share = 1;
  if (fadeSeconds > 0) share = std::clamp(std::min(age_, lifeSeconds - age_) / fadeSeconds, 0.0f, 1.0f);
  view->color.a = fullAlpha_ * share;
}
