#pragma once
// Sends one named message to a target scene object after a delay in game time,
// then removes itself. Callers attach it to their own scene object and forget it;
// destroying it (or that object) before the time is up cancels the message.
#include <string>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/message.h"
#include "platform/core/ref.h"

namespace kc {
class SceneObject;
}

class scr_Message : public kc::Component {
  KC_COMPONENT(scr_Message)
 public:
  static void Describe(kc::TypeBuilder<scr_Message>& t);

  kc::Ref<kc::SceneObject> target;
  std::string message;
  float time = 0;     // seconds of game time before the message goes out
  kc::MessageArg param;  // std::monostate: the message goes without an argument
  double timer = 0;   // game time counted so far (a double: a float sum of frame steps falls short)

  void Init(kc::Ref<kc::SceneObject> trg, const std::string& msg, float t);
  void Init(kc::Ref<kc::SceneObject> trg, const std::string& msg, kc::MessageArg p, float t);
  const std::string& GetMessage() const { return message; }
  // Destroys the whole scene object carrying this messenger, not only the messenger.
  void KillMessenger();

  void Update() override;
};
