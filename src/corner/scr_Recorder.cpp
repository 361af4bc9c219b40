/*
 * Records mono sound from the engine's microphone into `samples_` and plays it back as 16-bit
 * sound. StartRecording opens the microphone and empties the buffer, Update appends what each
 * frame brought, and StopRecording fetches the rest before it stops the device. `recording_` ties
 * them together: while it is true PlayBack does nothing, and while it is false Update and
 * StopRecording do nothing.
 */
#include "corner/scr_Recorder.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/audio/audio_player.h"
#include "platform/audio/microphone.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/text_label.h"
#include "ui/scr_button.h"

KC_DEFINE_COMPONENT(scr_Recorder)

void scr_Recorder::Describe(kc::TypeBuilder<scr_Recorder>& t) { t.Field("maxSeconds", &scr_Recorder::maxSeconds); }

void scr_Recorder::Start() {
  kc::SceneObject& self = GetObject();
  if (auto* b = self.ChildComponent<scr_button>("btn_Record"))
    b->ButtonPressedEvent.Subscribe(*this, &scr_Recorder::RecordPressed);
  if (auto* b = self.ChildComponent<scr_button>("btn_Play"))
    b->ButtonPressedEvent.Subscribe(*this, &scr_Recorder::PlayPressed);
  // Must be read before ShowLevel(0), which sets the bar's x scale to 0; the authored width would
  // be lost.
  if (kc::SceneObject* bar = self.Child("LevelBar")) barScale_ = bar->LocalScale();
  ShowLevel(0);
}

void scr_Recorder::RecordPressed(scr_button& /*source*/) {
  if (recording_) {
    StopRecording();
  } else {
    StartRecording();
  }
}

void scr_Recorder::PlayPressed(scr_button& /*source*/) { PlayBack(); }

bool scr_Recorder::StartRecording() {
  kc::Microphone* microphone = GetEngine().GetMicrophone();
  std::string why = "No microphone was found.";
  // The text set above serves when there is no microphone at all. Nothing is changed before Start
  // has succeeded, so after a refusal the previous recording can still be played.
  if (!microphone || !microphone->Start(why)) {
    Say(why);
    return false;
  }
  // A playback still running could be picked up by the microphone.
  if (auto* player = GetObject().GetComponent<kc::AudioPlayer>()) player->Stop();
  recording_ = true;
  recordedSeconds_ = 0;
  sampleRate_ = microphone->SampleRate();
  samples_.clear();
  Say("Recording...");
  return true;
}

void scr_Recorder::StopRecording() {
  if (!recording_) return;
  recording_ = false;
  if (kc::Microphone* microphone = GetEngine().GetMicrophone()) {
    // What the device captured up to the tap belongs to the recording.
    const std::vector<float> last = microphone->Take(0);
    samples_.insert(samples_.end(), last.begin(), last.end());
    microphone->Stop();
  }
  ShowLevel(0);
  Say("");
}

void scr_Recorder::Update() {
  if (!recording_) return;
  kc::Microphone* microphone = GetEngine().GetMicrophone();
  if (!microphone) {
    recording_ = false;
    return;
  }
  // Unscaled time, so that a slowed or paused game clock does not stretch the limit.
  const float step = GetEngine().GetTime().unscaledDeltaTime;
  const std::vector<float> part = microphone->Take(step);
  samples_.insert(samples_.end(), part.begin(), part.end());
  ShowLevel(kc::PeakLevel(part));
  recordedSeconds_ += step;
  // The small margin allows for rounding in the summed steps: with a limit of 10, a sum of about
  // 9.999999 already ends the recording.
  if (recordedSeconds_ + 1e-6f >= maxSeconds) StopRecording();
}

void scr_Recorder::OnDestroy() {
  // The microphone is the engine's and not this object's, so it has to be stopped here or it would
  // go on capturing.
  if (recording_)
    if (kc::Microphone* microphone = GetEngine().GetMicrophone()) microphone->Stop();
}

void scr_Recorder::PlayBack() {
  if (recording_ || samples_.empty() || sampleRate_ <= 0) return;
  auto* player = GetObject().ChildComponent<kc::AudioPlayer>("");
  if (!player) return;
  auto clip = std::make_shared<kc::SoundClip>();
  clip->name = "recording";
  clip->sampleRate = sampleRate_;
  clip->channels = 1;
  clip->samples.reserve(samples_.size());
  // Clamped before scaling, so that a sample beyond full level cannot overflow 16 bits: 1.5
  // becomes 1 and then 32767, while 0.5 gives 16383.5, rounded to 16384.
  for (float s : samples_)
    clip->samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
  player->SetClip(std::move(clip));
  player->Play();
}

// Scales from the authored width each time, so levels do not multiply up: with an authored x of 2,
// a level of 0.25 gives 0.5, whatever was shown before.
void scr_Recorder::ShowLevel(float level) {
  level_ = level;
  if (kc::SceneObject* bar = GetObject().Child("LevelBar"))
    bar->SetLocalScale({barScale_.x * level, barScale_.y, barScale_.z});
}

void scr_Recorder::Say(const std::string& text) {
  if (auto* label = GetObject().ChildComponent<kc::TextLabel>("Message")) label->SetText(text);
}
