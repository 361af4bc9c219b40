/*
 * Holds the play state of sound players and the system's work on its list of them. Awake puts a
 * player on the list and OnDestroy takes it off, which keeps the list's raw pointers from
 * outliving their players. AudioSystem::Advance moves the listed players on in time; SyncOutput
 * then hands the same list and the mix levels to the output, if one is set.
 */
#include "platform/audio/audio_player.h"

#include <algorithm>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace kc {

KC_DEFINE_COMPONENT(AudioPlayer)

void AudioPlayer::Describe(TypeBuilder<AudioPlayer>& t) {
  t.Field("clip", &AudioPlayer::clip);
  t.Field("volume", &AudioPlayer::volume);
  t.Field("pitch", &AudioPlayer::pitch);
  t.Field("mute", &AudioPlayer::mute);
  t.Field("loop", &AudioPlayer::loop);
  t.Field("playOnAwake", &AudioPlayer::playOnAwake);
  t.Field("role", &AudioPlayer::role);
}

namespace {
std::string ClipName(const ClipPtr& clip) { return clip ? clip->name : ""; }

}  // namespace

void AudioPlayer::SetClip(ClipPtr c) {
  if (c == clip) return;
  clip = std::move(c);
  // A new clip ends the old one without a "stop" in the trace, and it stays silent until Play is
  // called.
  playing_ = false;
  position_ = 0;
}

void AudioPlayer::SetMute(bool m) {
  if (m == mute) return;
  mute = m;
  Trace& trace = GetEngine().GetTrace();
  if (trace.Enabled()) trace.Emit(m ? "mute" : "unmute", {{"object", GetObject().Name()}});
}

void AudioPlayer::Play() {
  position_ = 0;
  // Counted even when there is no clip and nothing starts.
  ++playCount_;
  playing_ = clip != nullptr;
  Trace& trace = GetEngine().GetTrace();
  if (playing_ && trace.Enabled())
    trace.Emit("play", {{"object", GetObject().Name()}, {"clip", ClipName(clip)}, {"volume", volume}, {"pitch", pitch}});
}

void AudioPlayer::Stop() {
  if (!playing_) return;
  playing_ = false;
  position_ = 0;
  Trace& trace = GetEngine().GetTrace();
  if (trace.Enabled()) trace.Emit("stop", {{"object", GetObject().Name()}, {"clip", ClipName(clip)}});
}

void AudioPlayer::Advance(float realStep) {
  if (!playing_ || !clip) return;
  const double length = clip->Length();
  // A negative pitch counts as 0: the position stands still rather than running backwards.
  position_ += static_cast<double>(realStep) * std::max(pitch, 0.0f);
  if (position_ + kTimeSlack < length) return;
  // The overshoot carries into the next round: a 2 s clip at 1.95 s, stepped by 0.1 s, goes on
  // from 0.05 s. A clip of length 0 must not get here, since subtracting 0 would loop forever.
  if (loop && length > 0) {
    while (position_ + kTimeSlack >= length) position_ -= length;
    // The slack lets a round end just short of the full length, which leaves the position slightly
    // below 0.
    position_ = std::max(position_, 0.0);
  } else {
    playing_ = false;  // ran to its end: not a stop
    position_ = 0;
  }
}

void AudioPlayer::Awake() {
  if (!role.empty() && role != kMusicRole && role != kSpeechRole) {
    GetEngine().GetLog().Error("object \"" + GetObject().Name() + "\" (AudioPlayer): field \"role\": \"" + role +
                               "\" is not \"music\" or \"speech\"; it plays as a sound effect");
    role.clear();
  }
  GetEngine().Audio().Register(*this);
  if (playOnAwake) Play();
}

void AudioPlayer::OnDestroy() { GetEngine().Audio().Unregister(*this); }

void AudioSystem::Unregister(AudioPlayer& player) {
  players_.erase(std::remove(players_.begin(), players_.end(), &player), players_.end());
}

void AudioSystem::Advance(float realStep) {
  for (auto* p : players_) p->Advance(realStep);
}

void AudioSystem::SyncOutput() {
  if (output_) output_->Sync(players_, levels_);
}

float MixLevels::For(const AudioPlayer& player) const {
  if (player.role == AudioPlayer::kMusicRole) return music;
  if (player.role == AudioPlayer::kSpeechRole) return speech;
  return effects;
}

}  // namespace kc
