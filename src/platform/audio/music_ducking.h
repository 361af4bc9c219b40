#pragma once
// How far music is turned down under speech: while any speech player is heard the
// music's output gain falls to about 10 dB below its own volume, and after the
// speech it rises back smoothly. Only the output applies it, so a music player's
// own volume (and the trace) never shows it. Advanced with real time.
#include <vector>

namespace kc {

class AudioPlayer;

class MusicDucking {
 public:
  static constexpr float kDuckDecibels = -10.0f;
  static constexpr float kFallSeconds = 0.15f;   // from full to ducked
  static constexpr float kHoldSeconds = 0.3f;    // the gap between a question and its answer stays ducked
  static constexpr float kRiseSeconds = 0.8f;    // from ducked back to full

  // Whether a speech player is heard now: playing, not muted, not silent.
  static bool SpeechHeard(const std::vector<AudioPlayer*>& players);

  // The gain factor for music after `realStep` seconds more.
  float Advance(bool speechHeard, float realStep);
  float Gain() const;
  float Decibels() const { return decibels_; }

 private:
  float decibels_ = 0;      // 0 (full) down to kDuckDecibels
  float sinceSpeech_ = kHoldSeconds;
};

}  // namespace kc
