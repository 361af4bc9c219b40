#include "audio/SoundDelay.h"

#include "platform/audio/audio_player.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

KC_DEFINE_COMPONENT(SoundDelay)

void SoundDelay::Describe(kc::TypeBuilder<SoundDelay>& t) {
  t.Field("delay", &SoundDelay::delay);
  t.Field("played", &SoundDelay::played);
}

void SoundDelay::SetUp(float theDelay) { delay = GetEngine().GetTime().time + theDelay; }

void SoundDelay::Update() {
  if (played) return;
  kc::Engine& engine = GetEngine();
  // Game time is a sum of float steps; the slack keeps a sound due at t due at t.
  constexpr double kTimeSlack = 1e-6;
  if (engine.GetTime().time + kTimeSlack < delay) return;
  played = true;
  kc::AudioPlayer* player = GetObject().GetComponent<kc::AudioPlayer>();
  if (!player) return;  // an object without a player has nothing to start
  player->Play();
  const float length = player->Clip() ? player->Clip()->Length() : 0.0f;
  engine.GetScene().Destroy(GetObject(), length);
}
