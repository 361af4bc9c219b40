// Card clips from recordings: the game's format, silence trimmed with a margin,
// as loud as the built-in voices.
#include "own_decks/card_sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/audio/clip_decoder.h"
#include "support/deck_media_fixture.h"
#include "support/engine_fixture.h"
#include "support/file_size_limit.h"

namespace kc::decks {
namespace {

namespace fs = std::filesystem;

Samples ReadBack(const fs::path& ogg, int& channels) {
  const DecodeResult decoded = DecodeClipFile(ogg.string());
  Samples out;
  if (!decoded.Ok()) return out;
  channels = decoded.clip->channels;
  out.sampleRate = decoded.clip->sampleRate;
  for (std::int16_t s : decoded.clip->samples) out.mono.push_back(s / 32768.0f);
  return out;
}

TEST(CardSoundTest, AQuietRecordingBecomesATrimmedClipAsLoudAsOurVoices) {
  test::TempDir dir;
  // One second of silence, 0.6 s of a quiet tone, two seconds of silence, at 44.1 kHz.
  test::WriteToneWav(dir.Path() / "quiet.wav", 44100, 1.0, 0.6, 2.0, 0.02);
  Samples recording;
  std::string error;
  ASSERT_TRUE(ReadRecording((dir.Path() / "quiet.wav").string(), recording, error)) << error;
  EXPECT_EQ(recording.sampleRate, 44100);
  ASSERT_TRUE(WriteCardClip(recording, (dir.Path() / "clip.ogg").string(), error)) << error;

  int channels = 0;
  const Samples clip = ReadBack(dir.Path() / "clip.ogg", channels);
  EXPECT_EQ(channels, 1);
  EXPECT_EQ(clip.sampleRate, kClipSampleRate);
  const double seconds = static_cast<double>(clip.mono.size()) / kClipSampleRate;
  // The tone with its margins (0.08 s before, 0.15 s after), not the 3 s of silence.
  EXPECT_GT(seconds, 0.6 + 0.2);
  EXPECT_LT(seconds, 0.6 + 0.35);
  // The first sample is still silence: the margin keeps the start.
  EXPECT_LT(std::fabs(clip.mono.front()), 0.01);
  EXPECT_NEAR(Loudness(clip), kVoiceLoudness, 1.5);
}

// Sounds whose peaks stand far above their loudness: brought as near the voices'
// loudness as a true peak of -1 dBTP allows, measured on the clip as the game
// decodes it (the encoder's own overshoot included), never at full scale.
struct PeakCase {
  const char* name;
  double amplitude;  // of the 300 Hz word
  double clicks;     // of five one-sample clicks through it; 0 for none
  bool square;       // the word as a square wave, whose edges ring past its samples
};

class CardSoundPeakTest : public ::testing::TestWithParam<PeakCase> {};

TEST_P(CardSoundPeakTest, TheClipsTruePeakStaysAtMinusOneDbtp) {
  Samples recording{44100, {}};
  for (int i = 0; i < 44100 * 6 / 10; ++i) {
    const double wave = std::sin(2 * M_PI * 300 * i / 44100.0);
    recording.mono.push_back(static_cast<float>(GetParam().amplitude * (GetParam().square ? (wave < 0 ? -1 : 1) : wave)));
  }
  if (GetParam().clicks > 0)
    for (int k = 1; k <= 5; ++k) recording.mono[static_cast<std::size_t>(k) * 4400] = static_cast<float>(GetParam().clicks);
  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(WriteCardClip(recording, (dir.Path() / "clip.ogg").string(), error)) << error;
  int channels = 0;
  const Samples clip = ReadBack(dir.Path() / "clip.ogg", channels);
  ASSERT_FALSE(clip.mono.empty());
  EXPECT_LE(TruePeak(clip), kTruePeakCeiling);
  float peak = 0;
  for (float s : clip.mono) peak = std::max(peak, std::fabs(s));
  EXPECT_LT(peak, kTruePeakCeiling);
  EXPECT_LT(Loudness(clip), kVoiceLoudness + 1.5) << "no louder than the voices";
}

INSTANTIATE_TEST_SUITE_P(Sounds, CardSoundPeakTest,
                         ::testing::Values(PeakCase{"ClicksOverAQuietWord", 0.03, 0.95, false},
                                           PeakCase{"AShoutAtFullScale", 0.999, 0, false},
                                           PeakCase{"ASquareWaveAtFullScale", 0.999, 0, true},
                                           PeakCase{"AQuietSquareWaveWithClicks", 0.02, 1.0, true}),
                         [](const ::testing::TestParamInfo<PeakCase>& info) { return std::string(info.param.name); });

// tests/fixtures/decks/tone.mp3: stereo at 44.1 kHz, 0.4 s of silence, 0.3 s of a
// 300 Hz tone, 0.4 s of silence (made with sox).
TEST(CardSoundTest, ReadsAnMp3RecordingAsMono) {
  Samples recording;
  std::string error;
  ASSERT_TRUE(ReadRecording(KC_TEST_FIXTURES "/decks/tone.mp3", recording, error)) << error;
  EXPECT_EQ(recording.sampleRate, 44100);
  const double seconds = static_cast<double>(recording.mono.size()) / recording.sampleRate;
  EXPECT_NEAR(seconds, 1.1, 0.08);  // the encoder pads a frame or so
  float peak = 0;
  for (float s : recording.mono) peak = std::max(peak, std::fabs(s));
  EXPECT_NEAR(peak, 0.3, 0.05);

  test::TempDir dir;
  ASSERT_TRUE(WriteCardClip(recording, (dir.Path() / "clip.ogg").string(), error)) << error;
  int channels = 0;
  const Samples clip = ReadBack(dir.Path() / "clip.ogg", channels);
  EXPECT_NEAR(static_cast<double>(clip.mono.size()) / kClipSampleRate, 0.3 + 0.23, 0.06);
}

TEST(CardSoundTest, RefusesWhatIsNoSound) {
  test::TempDir dir;
  test::WriteBytes(dir.Path() / "fake.wav", "RIFF....not a wave at all");
  test::WriteBytes(dir.Path() / "fake.ogg", "OggS but nothing else");
  test::WriteBytes(dir.Path() / "fake.mp3", std::string(3000, 'x'));
  test::WriteBytes(dir.Path() / "notes.txt", "hello");
  for (const char* name : {"fake.wav", "fake.ogg", "fake.mp3", "notes.txt", "missing.wav"}) {
    Samples out;
    std::string error;
    EXPECT_FALSE(ReadRecording((dir.Path() / name).string(), out, error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
  Samples out;
  std::string error;
  ReadRecording((dir.Path() / "notes.txt").string(), out, error);
  EXPECT_EQ(error, "is not a recording this tool can read; use a WAV, Ogg Vorbis or MP3 file");
}

// The loudness own clips are brought to is that of the voices the game ships.
TEST(CardSoundTest, TheTargetLoudnessIsThatOfTheBuiltInVoices) {
  double sum = 0;
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(KC_ASSETS_DIR "/cards")) {
    if (entry.path().extension() != ".ogg") continue;
    int channels = 0;
    const double loudness = Loudness(ReadBack(entry.path(), channels));
    if (!std::isfinite(loudness)) continue;
    sum += loudness;
    ++count;
  }
  ASSERT_GT(count, 50);
  EXPECT_NEAR(sum / count, kVoiceLoudness, 1.0);
}

TEST(CardSoundTest, AClipThatCannotBeWrittenWholeFailsAndLeavesNoFile) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the wasm runtime has no file size limit to stand for a full disk";
#endif
  test::TempDir dir;
  Samples tone;
  tone.sampleRate = kClipSampleRate;
  for (int i = 0; i < kClipSampleRate; ++i) tone.mono.push_back(0.3f * std::sin(i * 0.06f));
  std::string error;
  bool written = false;
  {
    const test::FileSizeLimit full(100);
    written = WriteCardClip(tone, (dir.Path() / "clip.ogg").string(), error);
  }
  EXPECT_FALSE(written);
  EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_empty(dir.Path())) << "no short clip, no temporary file";
  ASSERT_TRUE(WriteCardClip(tone, (dir.Path() / "clip.ogg").string(), error)) << error;
}

}  // namespace
}  // namespace kc::decks
