#pragma once
// The big record button of a card's question or answer: a tap on "btn_Record" starts a
// recording from the engine's microphone, a second tap (or `maxSeconds`) ends it;
// "LevelBar" (x scale, from 0 to its authored scale) follows the loudness while it
// records; "btn_Play" plays the recording back through the AudioPlayer on this
// object; recording again replaces it. Without a microphone, or when the system
// refuses it, "Message" (a TextLabel) says so and nothing else changes.
#include <string>
#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

class scr_button;

class scr_Recorder : public kc::Component {
  KC_COMPONENT(scr_Recorder)
 public:
  static void Describe(kc::TypeBuilder<scr_Recorder>& t);

  float maxSeconds = 10;

  bool IsRecording() const { return recording_; }
  float Level() const { return level_; }
  // The last recording: mono samples at SampleRate(); empty before the first.
  const std::vector<float>& Recording() const { return samples_; }
  int SampleRate() const { return sampleRate_; }

  bool StartRecording();
  void StopRecording();
  void PlayBack();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void RecordPressed(scr_button& source);
  void PlayPressed(scr_button& source);

 private:
  void ShowLevel(float level);
  void Say(const std::string& text);

  bool recording_ = false;
  float level_ = 0;
  float recordedSeconds_ = 0;
  int sampleRate_ = 0;
  std::vector<float> samples_;
  kc::Vec3 barScale_ = kc::Vec3::One();
};
