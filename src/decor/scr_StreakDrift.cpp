#include "decor/scr_StreakDrift.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "ui/CameraRatioAdjustor.h"

KC_DEFINE_COMPONENT(scr_StreakDrift)

namespace {
// How far past the view's edge a path begins and ends: a streak is last drawn a
// frame short of its full life, and this keeps that frame out of sight at any
// frame rate the game runs at.
constexpr float kBeyondTheEdge = 0.25f;
}  // namespace

void scr_StreakDrift::Describe(kc::TypeBuilder<scr_StreakDrift>& t) {
  t.Field("velocity", &scr_StreakDrift::velocity);
  t.Field("fadeSeconds", &scr_StreakDrift::fadeSeconds);
  t.Field("lifeSeconds", &scr_StreakDrift::lifeSeconds);
}

void scr_StreakDrift::Awake() {
  if (const kc::SpriteView* view = GetObject().GetComponent<kc::SpriteView>()) fullAlpha_ = view->color.a;
  CrossTheView();
  ApplyFade();
}

std::optional<scr_StreakDrift::Across> scr_StreakDrift::ViewAcross() const {
  const kc::Camera* camera = GetEngine().MainCamera();
  if (!camera || velocity.x == 0) return std::nullopt;
  const float along = velocity.x > 0 ? 1.0f : -1.0f;
  const float centre = camera->GetObject().Position().x;
  return Across{(GetObject().Position().x - centre) * along, camera->HalfWidth() + PictureReach() + kBeyondTheEdge,
                along, centre};
}

void scr_StreakDrift::CrossTheView() {
  const std::optional<Across> view = ViewAcross();
  if (!view || lifeSeconds <= 0) return;
  float travel = std::fabs(velocity.x) * lifeSeconds;
  if (travel < 2 * view->reach) {
    velocity = velocity * (2 * view->reach / travel);
    travel = 2 * view->reach;
  }
  // Where it was made stays wherever that already starts and ends the path out of sight.
  const float offset = std::clamp(view->offset, view->reach - travel, -view->reach);
  kc::SceneObject& object = GetObject();
  kc::Vec3 at = object.Position();
  at.x = view->centre + offset * view->along;
  object.SetPosition(at);
}

// A phone turned sideways widens the view under a streak on its way: it speeds up
// enough to be past the new far edge by the end of its life.
void scr_StreakDrift::OnScreenChanged() {
  CameraRatioAdjustor::FitMainCamera(GetEngine());
  const std::optional<Across> view = ViewAcross();
  const float left = lifeSeconds - age_;
  if (!view || left <= 0) return;
  const float ahead = view->reach - view->offset;
  const float travel = std::fabs(velocity.x) * left;
  if (ahead > travel) velocity = velocity * (ahead / travel);
}

// How far the streak's picture reaches from its position across the wind, on its
// longer side of the pivot.
float scr_StreakDrift::PictureReach() const {
  const kc::SpriteView* view = GetObject().GetComponent<kc::SpriteView>();
  if (!view || !view->sprite) return 0;
  const kc::Sprite& sprite = *view->sprite;
  const float side = std::max(sprite.pivot.x, 1 - sprite.pivot.x);
  return sprite.SizeInUnits().x * side * std::fabs(GetObject().WorldScale().x);
}

void scr_StreakDrift::Update() {
  const float step = GetEngine().GetTime().deltaTime;
  age_ += step;
  kc::SceneObject& object = GetObject();
  object.SetPosition(object.Position() + velocity * step);
  ApplyFade();
}

void scr_StreakDrift::ApplyFade() {
  kc::SpriteView* view = GetObject().GetComponent<kc::SpriteView>();
  if (!view) return;
  float share = 1;
  if (fadeSeconds > 0) share = std::clamp(std::min(age_, lifeSeconds - age_) / fadeSeconds, 0.0f, 1.0f);
  view->color.a = fullAlpha_ * share;
}
