/*
 * Turns each sound request into a scene object with its own player and settles how that object
 * will end. The public forms mostly fill in defaults and pass on to PlayForClipLength or
 * PlayUntilMessage, while the delayed form uses MakeSound directly. MakeSound checks the clip and
 * does the building, so its callers only have to hand a null on. The end comes from a timed
 * Destroy, from SoundMessage, or from SoundDelay, which starts the player later and times the
 * Destroy itself.
 */
#include "audio/SoundHelper.h"

#include "audio/SoundDelay.h"
#include "audio/SoundMessage.h"
#include "platform/audio/audio_player.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace {

// The steps every form shares: the object, its place and its player, set up but
// not started. Null (and the error line) when there is no clip.
kc::AudioPlayer* MakeSound(kc::Engine& engine, const kc::ClipPtr& clip, const kc::Vec3& pos, float volume,
                           float pitch, float delay) {
  // Comes first because the trace and the object's name both read clip->name; a refused request
  // leaves no trace event.
  if (!clip) {
    engine.GetLog().Error("Audio clip is null");
    return nullptr;
  }
  kc::Trace& trace = engine.GetTrace();
  // Written when the sound is requested, not when it is heard: a sound delayed by 2 s is traced
  // now, with delay 2.
  if (trace.Enabled())
    trace.Emit("sound", {{"clip", clip->name}, {"volume", volume}, {"pitch", pitch}, {"delay", delay}});
  kc::SceneObject& object = engine.GetScene().CreateObject("Snd: " + clip->name);
  object.SetPosition(pos);
  kc::AudioPlayer* player = object.AddComponent<kc::AudioPlayer>();
  player->SetClip(clip);
  player->SetPitch(pitch);
  player->SetVolume(volume);
  return player;
}

// Ends by timer: the clip's length in game time, whatever the pitch.
kc::AudioPlayer* PlayForClipLength(kc::Engine& engine, const kc::ClipPtr& clip, const kc::Vec3& pos, float volume,
                                   float pitch) {
  // The 0 is only the delay shown in the trace.
  kc::AudioPlayer* player = MakeSound(engine, clip, pos, volume, pitch, 0);
  if (!player) return nullptr;
  player->Play();
  // Counted from now: a 3 s clip at pitch 2 falls silent after 1.5 s, but its object stays until 3
  // s.
  engine.GetScene().Destroy(player->GetObject(), clip->Length());
  return player;
}

// No timer here: SoundMessage watches the player and removes the object. Play() must come before
// its first update, which would otherwise find a silent player and send the message at once.
kc::AudioPlayer* PlayUntilMessage(kc::Engine& engine, const kc::ClipPtr& clip, const kc::Vec3& pos,
                                  const kc::Ref<kc::SceneObject>& target, const std::string& message) {
  kc::AudioPlayer* player = MakeSound(engine, clip, pos, 1, 1, 0);
  if (!player) return nullptr;
  player->Play();
  auto* messenger = player->GetObject().AddComponent<SoundMessage>();
  messenger->target = target;
  messenger->message = message;
  return player;
}

}  // namespace

kc::AudioPlayer* SoundHelper::PlaySound(kc::Engine& engine, const kc::ClipPtr& clip) {
  return PlayForClipLength(engine, clip, kc::Vec3::Zero(), 1, 1);
}

kc::AudioPlayer* SoundHelper::PlaySound(kc::Engine& engine, const kc::ClipPtr& clip,
                                        const kc::Ref<kc::SceneObject>& target, const std::string& message) {
  return PlayUntilMessage(engine, clip, kc::Vec3::Zero(), target, message);
}

kc::AudioPlayer* SoundHelper::PlaySound(kc::Engine& engine, const kc::ClipPtr& clip, float volume) {
  return PlayForClipLength(engine, clip, kc::Vec3::Zero(), volume, 1);
}

// Volume and pitch are handed on as given, with no range check here.
kc::AudioPlayer* SoundHelper::PlaySound(kc::Engine& engine, const kc::ClipPtr& clip, float volume, float pitch) {
  return PlayForClipLength(engine, clip, kc::Vec3::Zero(), volume, pitch);
}

kc::AudioPlayer* SoundHelper::PlaySound(kc::Engine& engine, const kc::ClipPtr& clip, float volume, float pitch,
                                        float delay) {
  kc::AudioPlayer* player = MakeSound(engine, clip, kc::Vec3::Zero(), volume, pitch, delay);
  if (!player) return nullptr;
  // SoundDelay wants an absolute time: asked at 10 s with a delay of 1.5, it is given 11.5. This
  // is the same sum as its SetUp.
  player->GetObject().AddComponent<SoundDelay>()->delay = engine.GetTime().time + delay;
  return player;
}

kc::AudioPlayer* SoundHelper::PlaySoundAt(kc::Engine& engine, const kc::ClipPtr& clip, const kc::Vec3& pos) {
  return PlayForClipLength(engine, clip, pos, 1, 1);
}

// The message form keeps the name PlaySound even with a position; the Vec3 argument picks this
// overload.
kc::AudioPlayer* SoundHelper::PlaySound(kc::Engine& engine, const kc::ClipPtr& clip, const kc::Vec3& pos,
                                        const kc::Ref<kc::SceneObject>& target, const std::string& message) {
  return PlayUntilMessage(engine, clip, pos, target, message);
}

kc::AudioPlayer* SoundHelper::PlaySoundAt(kc::Engine& engine, const kc::ClipPtr& clip, const kc::Vec3& pos,
                                          float volume) {
  return PlayForClipLength(engine, clip, pos, volume, 1);
}

kc::AudioPlayer* SoundHelper::PlaySoundAt(kc::Engine& engine, const kc::ClipPtr& clip, const kc::Vec3& pos,
                                          float volume, float pitch) {
  return PlayForClipLength(engine, clip, pos, volume, pitch);
}
