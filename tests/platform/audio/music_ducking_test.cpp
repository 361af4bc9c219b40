/*
 * Checks when music makes way for speech and how its gain moves in time. SpeechHeard picks out the
 * players that count as speech from their state, and Advance turns that yes or no, with the
 * frame's length, into a gain. A MusicDucking remembers where it is between calls, so the order of
 * the runs on one object matters: fall, hold, then rise. The last part loads a template with a
 * misspelt role through a real engine and looks at the log and the role left on the player.
 */
#include "platform/audio/music_ducking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/assets/assets.h"
#include "platform/audio/audio_player.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

constexpr float kStep = 1.0f / 60;
const float kDuckedGain = std::pow(10.0f, -10.0f / 20);  // about 0.316

struct HeardCase {
  const char* name;
  const char* role;
  bool playing, muted;
  float volume;
  bool heard;
};

class SpeechHeardTest : public test::EngineTest, public ::testing::WithParamInterface<HeardCase> {};

TEST_P(SpeechHeardTest, OnlyAudibleSpeechCounts) {
  const HeardCase& c = GetParam();
  AudioPlayer* player = scene().CreateObject("player").AddComponent<AudioPlayer>();
  AudioPlayer* music = scene().CreateObject("music").AddComponent<AudioPlayer>();
  music->role = AudioPlayer::kMusicRole;
  music->SetClip(SoundClip::Silent("tune", 5));
  music->Play();
  player->role = c.role;
  player->SetClip(SoundClip::Silent("clip", 5));
  if (c.playing) player->Play();
  player->SetMute(c.muted);
  player->SetVolume(c.volume);
  // The music plays in every case, so a true result can only come from the second player. Mute and
  // volume are set after Play, so they must be judged as they stand at this call.
  EXPECT_EQ(MusicDucking::SpeechHeard({music, player}), c.heard);
}

// The names become part of the test names, where googletest takes only letters and digits and
// wants no duplicates.
INSTANTIATE_TEST_SUITE_P(Players, SpeechHeardTest,
                         ::testing::Values(HeardCase{"SpeechPlaying", "speech", true, false, 1, true},
                                           HeardCase{"SpeechQuiet", "speech", true, false, 0.1f, true},
                                           HeardCase{"SpeechStopped", "speech", false, false, 1, false},
                                           HeardCase{"SpeechMuted", "speech", true, true, 1, false},
                                           HeardCase{"SpeechAtNoVolume", "speech", true, false, 0, false},
                                           HeardCase{"SoundEffect", "", true, false, 1, false},
                                           HeardCase{"OtherMusic", "music", true, false, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs `seconds` of fixed steps; the gains seen on the way.
std::vector<float> RunFor(MusicDucking& ducking, bool speech, float seconds) {
  std::vector<float> gains;
  // Rounded, not truncated: a quotient a hair under 30 for 0.5 s would otherwise lose a step.
  for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i)
    gains.push_back(ducking.Advance(speech, kStep));
  return gains;
}

TEST(MusicDuckingTest, FallsAboutTenDecibelsUnderSpeechAndComesBackSmoothly) {
  MusicDucking ducking;
  EXPECT_EQ(ducking.Advance(false, kStep), 1.0f) << "no speech, full music";

  const std::vector<float> falling = RunFor(ducking, true, 1.0f);
  EXPECT_LT(falling.front(), 1.0f) << "the fall starts with the speech";
  EXPECT_GT(falling.front(), 0.6f) << "and is not a jump";
  // Entry i is the gain after i + 1 steps, so this one lies at least a full step past the fall
  // time. The index must stay below the 60 gains of the one second run.
  EXPECT_NEAR(falling[static_cast<std::size_t>(MusicDucking::kFallSeconds / kStep) + 1], kDuckedGain, 1e-4f);
  for (float g : falling) EXPECT_GE(g, kDuckedGain - 1e-5f) << "never lower than 10 dB down";
  EXPECT_NEAR(ducking.Decibels(), -10.0f, 1e-4f);

  // After the speech: held a moment, so a question and its answer do not pump the music.
  const std::vector<float> held = RunFor(ducking, false, MusicDucking::kHoldSeconds - 2 * kStep);
  for (float g : held) EXPECT_NEAR(g, kDuckedGain, 1e-4f);

  // The extra half second covers the two steps of hold left over from above and leaves some at
  // full gain.
  const std::vector<float> rising = RunFor(ducking, false, MusicDucking::kRiseSeconds + 0.5f);
  float previous = kDuckedGain;
  // The rise is even in decibels, not in gain: 10 dB spread over kRiseSeconds gives each step's
  // share.
  const float largestStepInDecibels = 10.0f * kStep / MusicDucking::kRiseSeconds;
  for (float g : rising) {
    EXPECT_GE(g, previous) << "rises without dipping";
    EXPECT_LE(20 * std::log10(g / previous), largestStepInDecibels + 1e-3f) << "no jump";
    previous = g;
  }
  EXPECT_EQ(rising.back(), 1.0f);
}

TEST(MusicDuckingTest, AShortPauseInTheSpeechKeepsTheMusicDown) {
  MusicDucking ducking;
  RunFor(ducking, true, 0.5f);
  RunFor(ducking, false, MusicDucking::kHoldSeconds / 2);
  EXPECT_NEAR(ducking.Advance(true, kStep), kDuckedGain, 1e-4f);
  // A long gap from one frame to the next cannot reach below the ducked gain either.
  MusicDucking stalled;
  EXPECT_NEAR(stalled.Advance(true, 5.0f), kDuckedGain, 1e-4f);
  // One long step must use up the hold and the whole rise, and land on exactly 1.
  EXPECT_EQ(stalled.Advance(false, 5.0f), 1.0f);
}

// A content folder with one player whose role is misspelt.
struct RoleAssets {
  test::TempDir folder;
  RoleAssets() {
    std::filesystem::create_directories(folder.Path() / "templates");
    std::ofstream(folder.Path() / "templates/voice.json")
        << R"({ "name": "voice", "components": [ { "type": "AudioPlayer", "role": "speach" } ] })";
  }
};

// Bases are built in the order listed, so the folder and its template exist before EngineTest gets
// the path, and they outlive the engine. Swapping the two would read folder before it is
// constructed.
class AudioRoleTest : private RoleAssets, public test::EngineTest {
 protected:
  AudioRoleTest() : EngineTest(folder.Path().string()) {}
};

TEST_F(AudioRoleTest, AnUnknownRoleIsReportedAndPlaysAsASoundEffect) {
  SceneObject* stored = engine().GetAssets().LoadTemplate("templates/voice.json");
  ASSERT_NE(stored, nullptr);
  SceneObject& voice = scene().Instantiate(*stored, {0, 0, 0});
  EXPECT_TRUE(Logged(LogLevel::Error, "object \"voice\" (AudioPlayer): field \"role\": \"speach\""));
  // The empty role is the one the SoundEffect case above uses, which does not duck the music.
  EXPECT_EQ(voice.GetComponent<AudioPlayer>()->role, "");
}

}  // namespace
}  // namespace kc
