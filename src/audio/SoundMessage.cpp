/*
 * Polls the player on its own object each update and, once that is no longer playing, sends the
 * stored message and destroys the object.
 */
#include "audio/SoundMessage.h"

#include <utility>

#include "platform/audio/audio_player.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

KC_DEFINE_COMPONENT(SoundMessage)

void SoundMessage::Describe(kc::TypeBuilder<SoundMessage>& t) {
  t.Field("target", &SoundMessage::target);
  t.Field("message", &SoundMessage::message);
}

void SoundMessage::SetUp(kc::Ref<kc::SceneObject> t, const std::string& msg) {
  target = std::move(t);
  message = msg;
}

void SoundMessage::Update() {
  const kc::AudioPlayer* player = GetObject().GetComponent<kc::AudioPlayer>();
  // A missing player counts as finished, so the message then goes out on the first update.
  if (player && player->IsPlaying()) return;
  kc::Scene& scene = GetEngine().GetScene();
  if (kc::SceneObject* receiver = target.Get())
    scene.SendMessage(*receiver, message, {}, kc::Delivery::RequireReceiver);
  // Destruction ends this frame, so the message goes out exactly once.
  scene.Destroy(GetObject());
}
