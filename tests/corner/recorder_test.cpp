// The record button on the headless engine with a sound file as the microphone: the
// level follows the voice, the recording is what was heard, playback plays it, and a
// machine without a microphone gets a sentence instead.
#include "corner/scr_Recorder.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/audio_player.h"
#include "platform/audio/microphone.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/text_label.h"
#include "support/engine_fixture.h"

namespace {

// A sixty-fourth of a second at 16 kHz is exactly 250 samples.
constexpr float kStep = 1.0f / 64;
constexpr int kRate = 16000;

// Half a second of silence, then half a second at half loudness.
kc::ClipPtr Voice() {
  auto clip = std::make_shared<kc::SoundClip>();
  clip->name = "voice";
  clip->sampleRate = kRate;
  clip->channels = 1;
  clip->samples.assign(kRate / 2, 0);
  for (int i = 0; i < kRate / 2; ++i) clip->samples.push_back(i % 2 ? 16384 : -16384);
  return clip;
}

class RecorderTest : public kc::test::EngineTest {
 protected:
  RecorderTest() : EngineTest(KC_TEST_FIXTURES "/assets", kStep) {
    kc::SceneObject& object = scene().CreateObject("Recorder");
    player = object.AddComponent<kc::AudioPlayer>();
    recorder = object.AddComponent<scr_Recorder>();
    recorder->maxSeconds = 2;
    kc::SceneObject& bar = scene().CreateObject("LevelBar");
    bar.SetParent(&object);
    bar.SetLocalScale({4, 0.5f, 1});
    levelBar = &bar;
    kc::SceneObject& message = scene().CreateObject("Message");
    message.SetParent(&object);
    label = message.AddComponent<kc::TextLabel>();
    Step();
  }

  kc::AudioPlayer* player = nullptr;
  scr_Recorder* recorder = nullptr;
  kc::SceneObject* levelBar = nullptr;
  kc::TextLabel* label = nullptr;
};

TEST_F(RecorderTest, RecordsWhatTheMicrophoneHearsWithTheLevelFollowingIt) {
  engine().SetMicrophone(std::make_unique<kc::ClipMicrophone>(Voice()));
  ASSERT_TRUE(recorder->StartRecording());
  Step(16);  // a quarter second of the silent start
  EXPECT_EQ(recorder->Level(), 0.0f);
  EXPECT_EQ(levelBar->LocalScale().x, 0.0f);
  Step(32);  // into the voice
  EXPECT_FLOAT_EQ(recorder->Level(), 0.5f);
  EXPECT_FLOAT_EQ(levelBar->LocalScale().x, 2.0f);
  recorder->StopRecording();
  EXPECT_FALSE(recorder->IsRecording());
  EXPECT_EQ(levelBar->LocalScale().x, 0.0f);
  ASSERT_EQ(recorder->Recording().size(), 48u * 250);
  EXPECT_EQ(recorder->SampleRate(), kRate);
  EXPECT_EQ(recorder->Recording()[kRate / 2 - 1], 0.0f);
  EXPECT_FLOAT_EQ(std::abs(recorder->Recording()[kRate / 2]), 0.5f);

  recorder->PlayBack();
  ASSERT_TRUE(player->IsPlaying());
  ASSERT_TRUE(player->Clip());
  EXPECT_FLOAT_EQ(player->Clip()->Length(), 0.75f);

  // Recording again starts over and stops on its own at the limit.
  ASSERT_TRUE(recorder->StartRecording());
  EXPECT_FALSE(player->IsPlaying());
  Step(128);
  EXPECT_FALSE(recorder->IsRecording());
  EXPECT_EQ(recorder->Recording().size(), 2u * kRate);
}

TEST_F(RecorderTest, WithoutAMicrophoneItSaysSoAndRecordsNothing) {
  EXPECT_FALSE(recorder->StartRecording());
  EXPECT_EQ(label->Text(), "No microphone was found.");
  EXPECT_FALSE(recorder->IsRecording());
  Step(10);
  recorder->PlayBack();
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_TRUE(recorder->Recording().empty());
  // A file that cannot stand in for one is refused the same way.
  engine().SetMicrophone(std::make_unique<kc::ClipMicrophone>(nullptr));
  EXPECT_FALSE(recorder->StartRecording());
  EXPECT_EQ(label->Text(), "No microphone was found.");
}

}  // namespace
