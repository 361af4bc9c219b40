#pragma once
// Keeps an object at a screen anchor plus a world offset, also when the screen
// changes under it: the camera is fitted again and the object goes to where its
// anchor now lies. The anchor is taken at the camera's position when the object is
// pinned (the area the layout belongs to), so a camera move under way does not drag
// the object along; an object under the camera goes with the camera anyway.
//
// A move the object makes of its own (a tween, a drop, a fly-out) is kept: the
// object and its position tweens shift by as much as its anchor moved.
//
// An anchor written in content pins its object when it wakes, for the camera
// position `layoutAt` (the part of the world the layout belongs to), wherever the
// camera is at that moment.
//
// With `smallestTapMillimetres` set, the object's box hit area grows (never
// shrinks below its authored size) so that a finger of that width finds it at the
// screen's density, at the object's resting scale, inwards from the screen edges
// its anchor names, so that it stays on the screen.
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"
#include "ui/anchor_point.h"

namespace kc {
class SceneObject;
}  // namespace kc

class scr_ScreenAnchor : public kc::Component {
  KC_COMPONENT(scr_ScreenAnchor)
 public:
  static void Describe(kc::TypeBuilder<scr_ScreenAnchor>& t);

  static constexpr float kFingerMillimetres = 9;

  AnchorPoint anchor = AnchorPoint::MiddleCenter;
  kc::Vec2 offset;  // world units from the anchor
  float smallestTapMillimetres = 0;  // 0: the hit area stays as authored
  kc::Vec2 layoutAt;  // for an anchor written in content: the camera position it belongs to

  // Places the object at the anchor plus the offset, keeping its z, and keeps it there.
  static scr_ScreenAnchor& Pin(kc::SceneObject& object, AnchorPoint anchor, kc::Vec2 offset,
                           float smallestTapMillimetres = 0);
  // Where the anchor plus the offset lies on the screen as it is now.
  kc::Vec2 Target() const;

  void Awake() override;
  void OnScreenChanged() override;

 private:
  void Place(kc::Vec3 area);
  // The anchor plus the offset, from the camera.
  kc::Vec2 FromReference() const;
  void FitTapArea();

  kc::Vec3 area_;  // the camera's position when pinned
  bool underCamera_ = false;
  kc::Vec2 placed_;  // FromReference when the object was last put there
  kc::Vec3 authoredTap_{1, 1, 1};
  kc::Vec3 authoredCenter_;
  bool pinned_ = false;  // by Pin, which an anchor written in content leaves to Awake
};
