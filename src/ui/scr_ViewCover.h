#pragma once
// Sits on a backdrop sprite under the main camera and scales it, keeping its shape,
// so that it covers the whole view on a screen of any shape: never smaller than
// its authored scale, larger where a wide or tall view would show its edges. Grown,
// it keeps its `horizon` (a height on the picture, 0 bottom to 1 top) where it is on
// the view, as far as covering the view allows, so the hills stay on the ground.
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"

class scr_ViewCover : public kc::Component {
  KC_COMPONENT(scr_ViewCover)
 public:
  static void Describe(kc::TypeBuilder<scr_ViewCover>& t);

  float horizon = 0.5f;

  void Awake() override;
  void Start() override;
  void OnScreenChanged() override;
  void Cover();

 private:
  kc::Vec3 authoredScale_{1, 1, 1};
  kc::Vec3 authoredPosition_;
};
