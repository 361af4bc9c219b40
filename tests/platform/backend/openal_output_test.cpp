// Real sound through OpenAL Soft, written to a file by its wave-writer backend
// instead of a sound card. OpenAL reads its configuration once per process, so the
// suite names one file for every test; each test opens and closes its own device,
// which starts the file again.
#include "platform/backend/sdl/openal_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "platform/audio/audio_player.h"
#include "platform/audio/clip_decoder.h"
#include "support/engine_fixture.h"

namespace kc::sdl {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 22050;

ClipPtr Tone(float seconds, float frequency) {
  auto clip = std::make_shared<SoundClip>();
  clip->name = "tone";
  clip->sampleRate = kRate;
  clip->channels = 1;
  const int frames = static_cast<int>(seconds * kRate);
  for (int i = 0; i < frames; ++i)
    clip->samples.push_back(static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * frequency * i / kRate)));
  return clip;
}

// The 16-bit samples of a wave file's data chunk.
std::vector<std::int16_t> ReadWaveSamples(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
  };
  std::vector<std::int16_t> samples;
  if (bytes.size() < 12 || std::string(bytes.data(), 4) != "RIFF") {
    ADD_FAILURE() << path << " is not a wave file";
    return samples;
  }
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id(bytes.data() + at, 4);
    const std::size_t size = std::min<std::size_t>(u32(at + 4), bytes.size() - at - 8);
    if (id == "fmt ") {
      EXPECT_EQ(static_cast<unsigned char>(bytes[at + 8 + 14]), 16) << "bits per sample";
    }
    if (id == "data") {
      for (std::size_t i = 0; i + 1 < size; i += 2)
        samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at + 8 + i]) |
                                                    static_cast<unsigned char>(bytes[at + 9 + i]) << 8));
      break;
    }
    at += 8 + size + (size & 1);
  }
  return samples;
}

double Rms(const std::vector<std::int16_t>& samples) {
  double sum = 0;
  for (auto s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

int Peak(const std::vector<std::int16_t>& samples) {
  int peak = 0;
  for (auto s : samples) peak = std::max(peak, std::abs(int{s}));
  return peak;
}

class OpenAlOutputTest : public test::EngineTest {
 protected:
  static void SetUpTestSuite() {
    folder_ = new test::TempDir;
    std::ofstream(Config()) << "[general]\ndrivers = wave\nfrequency = " << kRate
                            << "\nchannels = mono\nsample-type = int16\ndither = false\n"
                            << "[wave]\nfile = " << WaveFile().string() << "\n";
    setenv("ALSOFT_CONF", Config().c_str(), 1);
  }
  static void TearDownTestSuite() {
    unsetenv("ALSOFT_CONF");
    delete folder_;
    folder_ = nullptr;
  }
  static fs::path Config() { return folder_->Path() / "alsoft.conf"; }
  static fs::path WaveFile() { return folder_->Path() / "out.wav"; }

  void SetUp() override {
    output = std::make_unique<OpenAlOutput>(engine().GetLog());
    if (!output->HasDevice()) GTEST_SKIP() << "OpenAL Soft could not open its wave-writer device (see the log)";
    engine().Audio().SetOutput(output.get());
  }

  void TearDown() override { engine().Audio().SetOutput(nullptr); }

  AudioPlayer& AddPlayer(ClipPtr clip) {
    auto* player = scene().CreateObject("speaker").AddComponent<AudioPlayer>();
    player->SetClip(std::move(clip));
    return *player;
  }

  // The device mixes in real time: waits until it has written `seconds` of sound,
  // then closes it so the file is complete.
  std::vector<std::int16_t> Record(double seconds) {
    const auto wanted = static_cast<std::uintmax_t>(44 + seconds * kRate * 2);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::error_code ec;
    while (fs::file_size(WaveFile(), ec) < wanted && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    engine().Audio().SetOutput(nullptr);
    output.reset();
    return ReadWaveSamples(WaveFile());
  }

  // Like Record, with frames run meanwhile, as the game does: streamed clips are
  // refilled by them.
  std::vector<std::int16_t> RecordWhileStepping(double seconds) {
    const auto wanted = static_cast<std::uintmax_t>(44 + seconds * kRate * 2);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::error_code ec;
    while (fs::file_size(WaveFile(), ec) < wanted && std::chrono::steady_clock::now() < giveUp) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Record(0);
  }

  std::unique_ptr<OpenAlOutput> output;

 private:
  static test::TempDir* folder_;
};

test::TempDir* OpenAlOutputTest::folder_ = nullptr;

TEST_F(OpenAlOutputTest, APlayingToneIsHeard) {
  AudioPlayer& player = AddPlayer(Tone(0.3f, 440));
  player.Play();
  Step();
  const auto samples = Record(0.2);
  ASSERT_GE(samples.size(), static_cast<std::size_t>(0.2 * kRate));
  EXPECT_GT(Rms(samples), 2000);
}

TEST_F(OpenAlOutputTest, AMutedToneIsSilent) {
  AudioPlayer& player = AddPlayer(Tone(0.3f, 440));
  player.SetMute(true);
  player.Play();
  Step();
  const auto samples = Record(0.2);
  ASSERT_GE(samples.size(), static_cast<std::size_t>(0.2 * kRate));
  EXPECT_LE(Peak(samples), 1);
}

TEST_F(OpenAlOutputTest, AStoppedToneFallsSilent) {
  AudioPlayer& player = AddPlayer(Tone(2, 440));
  player.SetLoop(true);
  player.Play();
  Step();
  player.Stop();
  Step();
  const auto samples = Record(0.3);
  ASSERT_GE(samples.size(), static_cast<std::size_t>(0.3 * kRate));
  // Whatever got out before the stop, the second half is silent.
  const std::vector<std::int16_t> late(samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2), samples.end());
  EXPECT_LE(Peak(late), 1);
}

// The 9 s sweep kept encoded, as the asset loader keeps music.
ClipPtr StreamedSweep() {
  std::ifstream in(KC_TEST_FIXTURES "/audio/sweep_9s_stereo_22050.ogg", std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const DecodeResult result =
      DecodeClipMemory("music/sweep.ogg", bytes.data(), bytes.size(), ClipFormat::OggVorbis, ClipDecoding::StreamLong);
  EXPECT_TRUE(result.Ok() && result.clip->Streamed()) << result.error;
  return result.clip;
}

std::vector<std::int16_t> From(const std::vector<std::int16_t>& samples, double seconds) {
  const auto at = std::min(samples.size(), static_cast<std::size_t>(seconds * kRate));
  return {samples.begin() + static_cast<std::ptrdiff_t>(at), samples.end()};
}

TEST_F(OpenAlOutputTest, StreamedMusicPlaysOnPastTheBuffersQueuedAtItsStart) {
  AudioPlayer& player = AddPlayer(StreamedSweep());
  player.Play();
  Step();
  // The queue starts with about 1.5 s; what follows was decoded while it played.
  const auto samples = RecordWhileStepping(2.5);
  ASSERT_GE(samples.size(), static_cast<std::size_t>(2.5 * kRate));
  EXPECT_GT(Rms(From(samples, 2.0)), 1000);
}

// The sweep cut to its first 0.2 s: a stream ends where its clip's length says.
// (Plain tests of this suite: OpenAL reads its configuration once per process.)
TEST_F(OpenAlOutputTest, AShortStreamedClipThatLoopsGoesRound) {
  auto clip = std::make_shared<SoundClip>(*StreamedSweep());
  clip->streamedFrames = kRate / 5;
  AudioPlayer& player = AddPlayer(clip);
  player.SetLoop(true);
  player.Play();
  Step();
  const auto samples = Record(0.8);
  ASSERT_GE(samples.size(), static_cast<std::size_t>(0.8 * kRate));
  EXPECT_GT(Rms(std::vector<std::int16_t>(samples.begin(), samples.begin() + kRate / 10)), 1000) << "its start is heard";
  EXPECT_GT(Rms(From(samples, 0.5)), 1000) << "and again after its end";
}

TEST_F(OpenAlOutputTest, AShortStreamedClipPlayedOnceEndsAtItsLength) {
  auto clip = std::make_shared<SoundClip>(*StreamedSweep());
  clip->streamedFrames = kRate / 5;
  AudioPlayer& player = AddPlayer(clip);
  player.Play();
  Step();
  const auto samples = Record(0.8);
  ASSERT_GE(samples.size(), static_cast<std::size_t>(0.8 * kRate));
  EXPECT_GT(Rms(std::vector<std::int16_t>(samples.begin(), samples.begin() + kRate / 10)), 1000) << "its start is heard";
  EXPECT_LE(Peak(From(samples, 0.5)), 1) << "nothing after its end";
}

}  // namespace
}  // namespace kc::sdl
