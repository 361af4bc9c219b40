#pragma once
// Notices the first tap on its own scene object: a went-down of the primary pointer
// whose ray from the main camera meets this object's hit area before any other.
// Once pressed it stays pressed.
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace kc {
class HitArea;
}  // namespace kc

class scr_menuPressSquash : public kc::Component {
  KC_COMPONENT(scr_menuPressSquash)
 public:
  static void Describe(kc::TypeBuilder<scr_menuPressSquash>& t);

  kc::Vec3 startScale = kc::Vec3::One();

  bool isPressed = false;
  // The object's own hit area, taken before the first frame.
  kc::Ref<kc::HitArea> collider;

  // Presses it without a tap.
  void DoHit();

  void Start() override;
  void Update() override;

 private:
  bool TapHitsCollider() const;
};
