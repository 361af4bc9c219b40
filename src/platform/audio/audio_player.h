#pragma once
// A sound-playing component. Its play state (clip, position, pitch, volume, mute,
// playing or not) lives here, on the main thread, advanced by real time and pitch;
// an audio backend only mirrors it to the device. So headless runs see the same
// lengths and is-playing answers as a real one.
#include <string>

#include "platform/audio/sound_clip.h"
#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace kc {

class AudioPlayer : public Component {
  KC_COMPONENT(AudioPlayer)
 public:
  static void Describe(TypeBuilder<AudioPlayer>& t);

  // Authored fields.
  ClipPtr clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;
  // What the player is for, so the output can mix it: kMusicRole or kSpeechRole;
  // anything else (the default "") is a sound effect. Music is turned down while
  // speech plays.
  std::string role;
  static constexpr const char* kMusicRole = "music";
  static constexpr const char* kSpeechRole = "speech";

  const ClipPtr& Clip() const { return clip; }
  void SetClip(ClipPtr c);
  void SetVolume(float v) { volume = v; }
  void SetPitch(float p) { pitch = p; }
  void SetLoop(bool l) { loop = l; }
  void SetMute(bool m);

  // From the start of the clip (again, if it was playing).
  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  // Seconds into the clip.
  float PlaybackTime() const { return static_cast<float>(position_); }
  // Bumped on every Play, so a backend notices a restart of the same clip.
  unsigned PlayCount() const { return playCount_; }

  // Called by the audio system once per frame.
  void Advance(float realStep);

  void Awake() override;
  void OnDestroy() override;

 private:
  bool playing_ = false;
  double position_ = 0;  // a float sum of frame steps would miss the end by a frame
  unsigned playCount_ = 0;
};

}  // namespace kc
