/*
 * Works out the music's gain from whether speech is heard: Advance moves a level in decibels by
 * the time passed, and Gain turns it into a factor.
 */
#include "platform/audio/music_ducking.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_player.h"

namespace kc {

bool MusicDucking::SpeechHeard(const std::vector<AudioPlayer*>& players) {
  return std::any_of(players.begin(), players.end(), [](const AudioPlayer* p) {
    return p->role == AudioPlayer::kSpeechRole && p->IsPlaying() && !p->mute && p->volume > 0;
  });
}

// Moving in decibels at a steady rate sounds like an even fade to the ear.
float MusicDucking::Advance(bool speechHeard, float realStep) {
  const float step = std::max(0.0f, realStep);
  sinceSpeech_ = speechHeard ? 0 : sinceSpeech_ + step;
  if (sinceSpeech_ < kHoldSeconds) {
    decibels_ = std::max(kDuckDecibels, decibels_ + kDuckDecibels * step / kFallSeconds);
  } else {
    // kDuckDecibels is negative, so subtracting it raises the level: 0.4 s takes -10 dB to -5 dB.
    decibels_ = std::min(0.0f, decibels_ - kDuckDecibels * step / kRiseSeconds);
  }
  return Gain();
}

float MusicDucking::Gain() const { return std::pow(10.0f, decibels_ / 20); }

}  // namespace kc
