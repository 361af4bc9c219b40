#include "ui/scr_Message.h"

#include "platform/core/time.h"

#include <utility>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

KC_DEFINE_COMPONENT(scr_Message)

// Every field is filled in at run time by the caller that attaches the messenger;
// nothing is authored.
void scr_Message::Describe(kc::TypeBuilder<scr_Message>& /*t*/) {}

void scr_Message::Init(kc::Ref<kc::SceneObject> trg, const std::string& msg, float t) {
  Init(std::move(trg), msg, std::monostate{}, t);
}

void scr_Message::Init(kc::Ref<kc::SceneObject> trg, const std::string& msg, kc::MessageArg p, float t) {
  target = std::move(trg);
  message = msg;
  param = std::move(p);
  time = t;
}

void scr_Message::KillMessenger() { GetEngine().GetScene().Destroy(GetObject()); }

void scr_Message::Update() {
  timer += GetEngine().GetTime().deltaTime;
  if (timer + kc::kTimeSlack < time) return;
  kc::Scene& scene = GetEngine().GetScene();
  if (kc::SceneObject* receiver = target.Get()) {
    // An unset param travels as std::monostate, which the scene delivers to an
    // operation without an argument.
    scene.SendMessage(*receiver, message, param, kc::Delivery::RequireReceiver);
  } else {
    // Retrying would repeat the report every frame; the message is lost either way.
    GetEngine().GetLog().Error("scr_Message \"" + message + "\" on \"" + GetObject().Name() + "\" has no target");
  }
  scene.Destroy(*this);
}
