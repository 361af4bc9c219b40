// The microphone a file stands in for: the frame's real time worth of its samples,
// from its start at each recording, silence after its end, nothing while stopped.
#include "platform/audio/microphone.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace kc {
namespace {

// A clip whose sample i holds i (scaled), so each sample shows where it came from.
ClipPtr Ramp(int frames, int rate, int channels) {
  auto clip = std::make_shared<SoundClip>();
  clip->name = "ramp";
  clip->sampleRate = rate;
  clip->channels = channels;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) clip->samples.push_back(static_cast<std::int16_t>(i * 8 + c * 4));
  return clip;
}

TEST(ClipMicrophone, HandsOutTheFramesRealTimeWorthThenSilence) {
  ClipMicrophone microphone(Ramp(100, 1000, 1));
  std::string why;
  EXPECT_TRUE(microphone.Take(0.01f).empty()) << "nothing before the recording starts";
  ASSERT_TRUE(microphone.Start(why)) << why;
  EXPECT_EQ(microphone.SampleRate(), 1000);
  std::vector<float> heard;
  // Steps that are not whole samples still add up to exactly the time's worth.
  for (int frame = 0; frame < 30; ++frame) {
    const std::vector<float> part = microphone.Take(1.0f / 240);
    heard.insert(heard.end(), part.begin(), part.end());
  }
  ASSERT_EQ(heard.size(), 125u);
  for (int i = 0; i < 100; ++i) EXPECT_FLOAT_EQ(heard[static_cast<std::size_t>(i)], i * 8 / 32768.0f) << i;
  for (std::size_t i = 100; i < heard.size(); ++i) EXPECT_EQ(heard[i], 0.0f) << i;

  microphone.Stop();
  EXPECT_TRUE(microphone.Take(0.1f).empty());
  // Recording again starts the file again.
  ASSERT_TRUE(microphone.Start(why));
  const std::vector<float> again = microphone.Take(0.003f);
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[0], 0.0f);
  EXPECT_FLOAT_EQ(again[2], 16 / 32768.0f);
}

TEST(ClipMicrophone, FoldsStereoToOneChannelAndReportsAMissingFile) {
  ClipMicrophone stereo(Ramp(10, 100, 2));
  std::string why;
  ASSERT_TRUE(stereo.Start(why));
  const std::vector<float> heard = stereo.Take(0.05f);
  ASSERT_EQ(heard.size(), 5u);
  EXPECT_FLOAT_EQ(heard[1], (8 + 12) / 2 / 32768.0f);

  ClipMicrophone none(nullptr);
  EXPECT_FALSE(none.Start(why));
  EXPECT_EQ(why, "No microphone was found.");
  EXPECT_TRUE(none.Take(1).empty());
}

TEST(PeakLevel, IsTheLoudestSampleEitherWayCappedAtOne) {
  EXPECT_EQ(PeakLevel({}), 0.0f);
  EXPECT_FLOAT_EQ(PeakLevel({0.1f, -0.6f, 0.3f}), 0.6f);
  EXPECT_EQ(PeakLevel({1.5f}), 1.0f);
}

}  // namespace
}  // namespace kc
