#pragma once
// Waits for the sound of its scene object to stop, then sends the named message
// `message` (without an argument) to `target` and removes the object. The message
// must find a receiver: an unanswered name is written to the debug log. A target
// that is gone by then gets nothing, silently; the object goes all the same.
#include <string>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/ref.h"

namespace kc {
class SceneObject;
}

class SoundMessage : public kc::Component {
  KC_COMPONENT(SoundMessage)
 public:
  static void Describe(kc::TypeBuilder<SoundMessage>& t);

  kc::Ref<kc::SceneObject> target;
  std::string message;

  void SetUp(kc::Ref<kc::SceneObject> t, const std::string& msg);

  void Update() override;
};
