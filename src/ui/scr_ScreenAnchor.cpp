/*
 * Hangs an object from a screen anchor and can widen its hit box to a minimum physical size. Pin,
 * called from code, and Awake, for anchors in content, both end in Place, which records the
 * reference area and authored box before positioning the object. OnScreenChanged then refits the
 * camera, shifts the object by the change in its camera-relative place, and fits the box again.
 * FromReference supplies that relative place to both paths.
 */
#include "ui/scr_ScreenAnchor.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"
#include "ui/CameraRatioAdjustor.h"
#include "ui/scr_ScreenPositions.h"
#include "ui/scr_button.h"

KC_DEFINE_COMPONENT(scr_ScreenAnchor)

namespace {
// Which way a box hung from the anchor may grow: inwards from the edges it names,
// both ways along the centre lines.
kc::Vec2 AwayFromEdge(AnchorPoint anchor) {
  switch (anchor) {
    case AnchorPoint::UpperLeft: return {1, -1};
    case AnchorPoint::UpperRight: return {-1, -1};
    case AnchorPoint::UpperCenter: return {0, -1};
    case AnchorPoint::MiddleLeft: return {1, 0};
    case AnchorPoint::MiddleRight: return {-1, 0};
    case AnchorPoint::DownLeft: return {1, 1};
    case AnchorPoint::DownRight: return {-1, 1};
    case AnchorPoint::DownCenter: return {0, 1};
    default: return {0, 0};
  }
}
}  // namespace

void scr_ScreenAnchor::Describe(kc::TypeBuilder<scr_ScreenAnchor>& t) {
  t.Field("anchor", &scr_ScreenAnchor::anchor);
  t.Field("offset", &scr_ScreenAnchor::offset);
  t.Field("smallestTapMillimetres", &scr_ScreenAnchor::smallestTapMillimetres);
  t.Field("layoutAt", &scr_ScreenAnchor::layoutAt);
}

scr_ScreenAnchor& scr_ScreenAnchor::Pin(kc::SceneObject& object, AnchorPoint anchor, kc::Vec2 offset,
                                float smallestTapMillimetres) {
  scr_ScreenAnchor* pin = object.GetComponent<scr_ScreenAnchor>();
  if (!pin) pin = object.AddComponent<scr_ScreenAnchor>();
  pin->anchor = anchor;
  pin->offset = offset;
  pin->smallestTapMillimetres = smallestTapMillimetres;
  // Makes a later Awake return early, so that it does not place the object again for layoutAt.
  pin->pinned_ = true;
  const kc::Camera* camera = object.GetEngine().MainCamera();
  pin->Place(camera ? camera->GetObject().Position() : kc::Vec3::Zero());
  return *pin;
}

void scr_ScreenAnchor::Awake() {
  if (pinned_) return;
  // The anchor's world position depends on the camera's orthographic size, so the camera is fitted
  // before Place measures anything.
  CameraRatioAdjustor::FitMainCamera(GetEngine());
  // The z given here is never used: Target takes only x and y from the area, and Place keeps the
  // object's own z.
  Place({layoutAt.x, layoutAt.y, 0});
}

void scr_ScreenAnchor::Place(kc::Vec3 area) {
  kc::SceneObject& object = GetObject();
  const kc::Camera* camera = GetEngine().MainCamera();
  area_ = area;
  underCamera_ = camera && object.IsDescendantOf(camera->GetObject());
  if (const auto* hit = object.GetComponent<kc::BoxHitArea>()) {
    authoredTap_ = hit->Size();
    authoredCenter_ = hit->Center();
  }
  // Kept relative to the camera, so camera travel does not count as a shift later: an anchor at 13
  // seen from 10 and one at 3 seen from 0 both give 3.
  placed_ = FromReference();
  const kc::Vec2 at = Target();
  object.SetPosition({at.x, at.y, object.Position().z});
  FitTapArea();
}

kc::Vec2 scr_ScreenAnchor::FromReference() const {
  kc::Engine& engine = GetEngine();
  const kc::Vec3 anchorAt = scr_ScreenPositions::GetPosition(engine, anchor);
  const kc::Camera* camera = engine.MainCamera();
  const kc::Vec3 cameraAt = camera ? camera->GetObject().Position() : kc::Vec3::Zero();
  return {anchorAt.x - cameraAt.x + offset.x, anchorAt.y - cameraAt.y + offset.y};
}

kc::Vec2 scr_ScreenAnchor::Target() const {
  const kc::Camera* camera = GetEngine().MainCamera();
  // Under the camera the reference is wherever the camera is; otherwise it is the
  // area the layout was made for.
  const kc::Vec3 reference = underCamera_ && camera ? camera->GetObject().Position() : area_;
  const kc::Vec2 relative = FromReference();
  return {reference.x + relative.x, reference.y + relative.y};
}

// Sizes are worked out from the authored box rather than the current one, so repeated screen
// changes do not add up and the box can shrink back to its authored size.
void scr_ScreenAnchor::FitTapArea() {
  if (smallestTapMillimetres <= 0) return;
  auto* area = GetObject().GetComponent<kc::BoxHitArea>();
  const kc::Camera* camera = GetEngine().MainCamera();
  const kc::Screen& screen = GetEngine().GetScreen();
  if (!area || !camera || screen.height <= 0) return;
  // The orthographic size is half the view's height: a size of 5 on a screen 2000 pixels high
  // gives 10 / 2000 = 0.005 world units per pixel.
  const float worldPerPixel = 2 * camera->orthographicSize / static_cast<float>(screen.height);
  // A hair over, so that rounding never leaves it a hair under.
  const float smallest = screen.MillimetresToPixels(smallestTapMillimetres) * worldPerPixel * 1.001f;
  // In the object's own units at its resting scale, which its scr_button knows.
  const auto* button = GetObject().GetComponent<scr_button>();
  // Without an scr_button the object's own scale is taken as one, and only the parent's scale
  // counts.
  const kc::Vec3 rest = button ? button->defaultScale : kc::Vec3::One();
  const kc::Vec3 parent = GetObject().Parent() ? GetObject().Parent()->WorldScale() : kc::Vec3::One();
  const float sx = std::fabs(rest.x * parent.x), sy = std::fabs(rest.y * parent.y);
  // Dividing by the scale turns world units into the box's own: 0.9 at scale 0.5 needs 1.8. An
  // axis with zero scale keeps its authored size, which avoids the division.
  const kc::Vec3 size{sx > 0 ? std::max(authoredTap_.x, smallest / sx) : authoredTap_.x,
                      sy > 0 ? std::max(authoredTap_.y, smallest / sy) : authoredTap_.y, authoredTap_.z};
  // It grows away from the screen edge it hangs from, so that it stays on the screen.
  const kc::Vec2 away = AwayFromEdge(anchor);
  // Moving the centre by half the growth keeps the outer edge still: for UpperLeft, a width going
  // from 1 to 1.8 moves the centre 0.4 to the right.
  area->SetCenter({authoredCenter_.x + away.x * (size.x - authoredTap_.x) / 2,
                  authoredCenter_.y + away.y * (size.y - authoredTap_.y) / 2, authoredCenter_.z});
  area->SetSize(size);
}

void scr_ScreenAnchor::OnScreenChanged() {
  kc::Engine& engine = GetEngine();
  // Must come before FromReference, which would otherwise measure the anchor with the old camera
  // size.
  CameraRatioAdjustor::FitMainCamera(engine);
  const kc::Vec2 now = FromReference();
  const kc::Vec3 shift{now.x - placed_.x, now.y - placed_.y, 0};
  placed_ = now;
  kc::SceneObject& object = GetObject();
  object.SetPosition(object.Position() + shift);
  // Running position tweens get the same shift, or they would carry the object back to places
  // worked out for the old screen.
  engine.GetTweens().ShiftPositions(object, shift);
  FitTapArea();
}
