#pragma once
// The corner's "Access" button: opens the access page (scr_AccessPage, the
// template in `page`) in front of the corner, at the camera, one at a time.
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/ref.h"

class scr_button;

class scr_CornerAccess : public kc::Component {
  KC_COMPONENT(scr_CornerAccess)
 public:
  static void Describe(kc::TypeBuilder<scr_CornerAccess>& t);

  kc::Ref<kc::SceneObject> page;  // template

  void Start() override;
  void Pressed(scr_button& source);

 private:
  kc::Ref<kc::SceneObject> open_;
};
