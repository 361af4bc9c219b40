#pragma once
// A row of badges that bounce when tapped: the smallest whole behaviour. The scene
// names a template and how many clones of it to lay out (fields); a tap is a ray
// cast from the main camera; a bounce is two scale tweens; "BounceAll" is a named
// message anyone may send.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/ref.h"

class scr_BadgeRow : public kc::Component {
  KC_COMPONENT(scr_BadgeRow)
 public:
  static void Describe(kc::TypeBuilder<scr_BadgeRow>& t);

  kc::Ref<kc::SceneObject> badge;  // the template, filled by the scene file
  int count = 3;
  float spacing = 2.5f;

  int taps = 0;
  std::vector<kc::Ref<kc::SceneObject>> badges;  // the clones, left to right

  void Start() override;
  void Update() override;
  void BounceAll();

 private:
  void Bounce(kc::SceneObject& target);
};
