/*
 * Scales a backdrop up until it fills the main camera's view and shifts it so that its horizon
 * stays put. Awake records the authored transform, and Cover works from that record on each call,
 * so repeated screen changes do not add up.
 */
#include "ui/scr_ViewCover.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_view.h"
#include "ui/CameraRatioAdjustor.h"

KC_DEFINE_COMPONENT(scr_ViewCover)

void scr_ViewCover::Describe(kc::TypeBuilder<scr_ViewCover>& t) { t.Field("horizon", &scr_ViewCover::horizon); }

void scr_ViewCover::Awake() {
  authoredScale_ = GetObject().LocalScale();
  authoredPosition_ = GetObject().LocalPosition();
}

// The camera fits itself on its own first frame tick; covering waits for that size.
void scr_ViewCover::Start() { Cover(); }

void scr_ViewCover::OnScreenChanged() {
  // Cover reads the camera's size, so the camera has to be fitted to the new screen first.
  CameraRatioAdjustor::FitMainCamera(GetEngine());
  Cover();
}

void scr_ViewCover::Cover() {
  kc::SceneObject& object = GetObject();
  const auto* view = object.GetComponent<kc::SpriteView>();
  const kc::Camera* camera = GetEngine().MainCamera();
  if (!view || !view->sprite || !camera) return;
  const kc::Vec2 picture = view->sprite->SizeInUnits();
  const float authoredWidth = picture.x * std::fabs(authoredScale_.x);
  const float authoredHeight = picture.y * std::fabs(authoredScale_.y);
  // Written as a negated test so that NaN is turned away along with zero, before the divisions
  // below.
  if (!(authoredWidth > 0) || !(authoredHeight > 0)) return;
  const float halfHeight = camera->orthographicSize;
  const float halfWidth = camera->HalfWidth();
  const float grow = std::max({1.0f, 2 * halfWidth / authoredWidth, 2 * halfHeight / authoredHeight});
  object.SetLocalScale({authoredScale_.x * grow, authoredScale_.y * grow, authoredScale_.z});
  if (grow == 1.0f) {
    object.SetLocalPosition(authoredPosition_);
    return;
  }
  const float height = authoredHeight * grow;
  const float horizonAt = authoredPosition_.y + (horizon - 0.5f) * authoredHeight;
  // With horizon 0.3, authored y 0 and height 10 grown to 15, the horizon sits at -2 and the
  // centre moves to -2 + 3 = 1. The clamp limits keep the picture's ends outside a view centred on
  // local y 0.
  const float centre = std::clamp(horizonAt - (horizon - 0.5f) * height, halfHeight - height / 2,
                                  height / 2 - halfHeight);
  object.SetLocalPosition({authoredPosition_.x, centre, authoredPosition_.z});
}
