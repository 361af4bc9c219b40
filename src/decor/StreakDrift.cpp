#include "decor/StreakDrift.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"

KC_DEFINE_COMPONENT(StreakDrift)

namespace {
// How far past the view's edge a path begins and ends: a streak is last drawn a
// frame short of its full life, and this keeps that frame out of sight at any
// frame rate the game runs at.
constexpr float kBeyondTheEdge = 0.25f;
}  // namespace

void StreakDrift::Describe(kc::TypeBuilder<StreakDrift>& t) {
  t.Field("velocity", &StreakDrift::velocity);
  t.Field("fadeSeconds", &StreakDrift::fadeSeconds);
  t.Field("lifeSeconds", &StreakDrift::lifeSeconds);
}

void StreakDrift::Awake() {
  if (const kc::SpriteView* view = GetObject().GetComponent<kc::SpriteView>()) fullAlpha_ = view->color.a;
  CrossTheView();
  ApplyFade();
}

void StreakDrift::CrossTheView() {
  const kc::Camera* camera = GetEngine().MainCamera();
  if (!camera || velocity.x == 0 || lifeSeconds <= 0) return;
  // Offsets from the view's centre measured along the drift: at -reach the streak is
  // just out of sight behind the edge it comes from, at +reach just past the other.
  const float reach = camera->HalfWidth() + PictureReach() + kBeyondTheEdge;
  const float along = velocity.x > 0 ? 1.0f : -1.0f;
  float travel = std::fabs(velocity.x) * lifeSeconds;
  if (travel < 2 * reach) {
    velocity = velocity * (2 * reach / travel);
    travel = 2 * reach;
  }
  kc::SceneObject& object = GetObject();
  kc::Vec3 at = object.Position();
  const float centre = camera->GetObject().Position().x;
  // Where it was made stays wherever that already starts and ends the path out of sight.
  const float from = std::clamp((at.x - centre) * along, reach - travel, -reach);
  at.x = centre + from * along;
  object.SetPosition(at);
}

// How far the streak's picture reaches from its position across the wind, on its
// longer side of the pivot.
float StreakDrift::PictureReach() const {
  const kc::SpriteView* view = GetObject().GetComponent<kc::SpriteView>();
  if (!view || !view->sprite) return 0;
  const kc::Sprite& sprite = *view->sprite;
  const float side = std::max(sprite.pivot.x, 1 - sprite.pivot.x);
  return sprite.SizeInUnits().x * side * std::fabs(GetObject().WorldScale().x);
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
