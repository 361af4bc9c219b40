/*
 * Places an object at a screen anchor plus a world offset and moves it along when the screen
 * changes. Pin does the first placement and records the spot in placedAt_. OnScreenChanged works
 * the spot out again and shifts both the object and its position tweens by the difference. Both
 * rely on Target, which reads the fields that Pin fills in.
 */
#include "ui/ScreenAnchor.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"
#include "ui/CameraRatioAdjustor.h"
#include "ui/scr_ScreenPositions.h"

KC_DEFINE_COMPONENT(ScreenAnchor)

void ScreenAnchor::Describe(kc::TypeBuilder<ScreenAnchor>& t) {
  t.Field("anchor", &ScreenAnchor::anchor);
  t.Field("offset", &ScreenAnchor::offset);
}

ScreenAnchor& ScreenAnchor::Pin(kc::SceneObject& object, AnchorPoint anchor, kc::Vec2 offset) {
  // A second Pin on the same object reuses its component and replaces the earlier anchor and
  // offset.
  ScreenAnchor* pin = object.GetComponent<ScreenAnchor>();
  if (!pin) pin = object.AddComponent<ScreenAnchor>();
  pin->anchor = anchor;
  pin->offset = offset;
  const kc::Camera* camera = object.GetEngine().MainCamera();
  pin->area_ = camera ? camera->GetObject().Position() : kc::Vec3::Zero();
  pin->underCamera_ = camera && object.IsDescendantOf(camera->GetObject());
  // Target reads anchor, offset, area_ and underCamera_, so all four must be set by now.
  pin->placedAt_ = pin->Target();
  const kc::Vec3 at = object.Position();
  object.SetPosition({pin->placedAt_.x, pin->placedAt_.y, at.z});
  return *pin;
}

kc::Vec2 ScreenAnchor::Target() const {
  kc::Engine& engine = GetEngine();
  const kc::Camera* camera = engine.MainCamera();
  const kc::Vec3 anchorAtCamera = scr_ScreenPositions::GetPosition(engine, anchor);
  if (!camera) return {anchorAtCamera.x + offset.x, anchorAtCamera.y + offset.y};
  // The anchor as seen from the camera, then from where the camera stood when pinned.
  const kc::Vec3 cameraAt = camera->GetObject().Position();
  const kc::Vec3 from = underCamera_ ? cameraAt : area_;
  // Pinned with the camera at x 0, an object outside the camera with offset 1 gets 0 + 13 - 10 + 1
  // = 4 when the camera is at 10 and the anchor at 13.
  return {from.x + anchorAtCamera.x - cameraAt.x + offset.x, from.y + anchorAtCamera.y - cameraAt.y + offset.y};
}

void ScreenAnchor::OnScreenChanged() {
  kc::Engine& engine = GetEngine();
  // The anchors need the camera's new size, whichever of the two hears of the
  // change first.
  if (kc::Camera* camera = engine.MainCamera())
    if (auto* fit = camera->GetObject().GetComponent<CameraRatioAdjustor>()) fit->SetupOrthoSize();
  const kc::Vec2 target = Target();
  const kc::Vec3 shift{target.x - placedAt_.x, target.y - placedAt_.y, 0};
  placedAt_ = target;
  kc::SceneObject& object = GetObject();
  object.SetPosition(object.Position() + shift);
  engine.GetTweens().ShiftPositions(object, shift);
}
