#pragma once
// Fire-and-forget sounds. Each call makes its own scene object "Snd: <clip name>"
// carrying an audio player, starts the clip (now, or later by SoundDelay) and lets
// the object remove itself when the sound has run: after the clip's length in game
// time whatever the pitch (a pitch below 1 cuts the end off), or, in the message
// forms, by SoundMessage once the sound has stopped.
//
// The returned player belongs to that object and lives only as long as it does;
// do not keep it. Nothing here looks at the settings switches: callers that want a
// switch to apply test it before calling. Without a clip every form writes the
// error "Audio clip is null", makes nothing and returns null.
//
// Every request shows in the trace as "sound" {clip, volume, pitch, delay}.
#include <string>

#include "platform/audio/sound_clip.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace kc {
class AudioPlayer;
class Engine;
class SceneObject;
}  // namespace kc

class SoundHelper {
 public:
  SoundHelper() = delete;

  // At the origin, volume 1, pitch 1, at once.
  static kc::AudioPlayer* PlaySound(kc::Engine& engine, const kc::ClipPtr& clip);
  // At the origin; sends `message` to `target` once the sound has stopped.
  static kc::AudioPlayer* PlaySound(kc::Engine& engine, const kc::ClipPtr& clip,
                                    const kc::Ref<kc::SceneObject>& target, const std::string& message);
  static kc::AudioPlayer* PlaySound(kc::Engine& engine, const kc::ClipPtr& clip, float volume);
  static kc::AudioPlayer* PlaySound(kc::Engine& engine, const kc::ClipPtr& clip, float volume, float pitch);
  // Starts `delay` seconds of game time from now (never inside this call); the
  // player comes back not yet playing, with its volume and pitch already set.
  static kc::AudioPlayer* PlaySound(kc::Engine& engine, const kc::ClipPtr& clip, float volume, float pitch,
                                    float delay);

  // The same at a world position.
  static kc::AudioPlayer* PlaySoundAt(kc::Engine& engine, const kc::ClipPtr& clip, const kc::Vec3& pos);
  static kc::AudioPlayer* PlaySound(kc::Engine& engine, const kc::ClipPtr& clip, const kc::Vec3& pos,
                                    const kc::Ref<kc::SceneObject>& target, const std::string& message);
  static kc::AudioPlayer* PlaySoundAt(kc::Engine& engine, const kc::ClipPtr& clip, const kc::Vec3& pos,
                                      float volume);
  static kc::AudioPlayer* PlaySoundAt(kc::Engine& engine, const kc::ClipPtr& clip, const kc::Vec3& pos,
                                      float volume, float pitch);
};
