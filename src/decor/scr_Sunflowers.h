#pragma once
// The sunflower decoration's messages: "EasedIn" shrinks `currentObj` away after a
// pause and "Done", sent when that shrink ends, clears `isPlaying`. Without a
// `currentObj` "EasedIn" does nothing.
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/ref.h"

namespace kc {
class SceneObject;
class SphereHitArea;
}  // namespace kc
class scr_FiniteStateMachine;

class scr_Sunflowers : public kc::Component {
  KC_COMPONENT(scr_Sunflowers)
 public:
  static void Describe(kc::TypeBuilder<scr_Sunflowers>& t);

  kc::Ref<kc::SphereHitArea> sunflower;
  kc::Ref<scr_FiniteStateMachine> fsm;

  int currentStep = 0;
  bool isPlaying = false;
  // The sunflower that "EasedIn" shrinks.
  kc::Ref<kc::SceneObject> currentObj;

  void EasedIn();
  void Done();
};
