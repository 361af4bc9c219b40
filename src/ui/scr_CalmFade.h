#pragma once
// With calmer motion the camera no longer travels between the screens' areas: it is
// there at once. This component on the camera covers such a jump with a short fade:
// `veil` (a child of the camera, in front of everything, the colour of the sky)
// shows fully in the frame the camera jumps (before it is drawn) and clears over `fadeSeconds` of real
// time. Without calmer motion it does nothing.
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace kc {
class SpriteView;
}

class scr_CalmFade : public kc::Component {
  KC_COMPONENT(scr_CalmFade)
 public:
  static void Describe(kc::TypeBuilder<scr_CalmFade>& t);

  kc::Ref<kc::SpriteView> veil;
  float fadeSeconds = 0.35f;
  float jumpDistance = 1.0f;  // world units in one frame that count as a jump

  void Start() override;
  // How clear the veil is now: 0 fully shown, 1 gone.
  float Shown() const;

 private:
  // Watches the camera after each frame's tweens (a stepped routine runs after
  // them), so the veil is up in the very frame the camera jumps.
  kc::Routine Watch();
  void Follow();
  kc::Vec3 last_;
  double fadeStarted_ = -1;
};
