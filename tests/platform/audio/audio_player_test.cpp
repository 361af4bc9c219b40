/*
 * Drives sound players through an engine stepped frame by frame and checks when their clips start,
 * wrap and end, and which events they trace. A player is made on a new scene object with a silent
 * clip of a chosen length, then stepped for a number of frames worked out from seconds, so an end
 * can be pinned to one frame. Playing state and position are read from the player itself, while
 * plays, stops and mutes are counted in the engine's trace, which keeps adding up over a test.
 */
#include "platform/audio/audio_player.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/engine_fixture.h"
#include "support/frames.h"

namespace kc {
namespace {

class AudioPlayerTest : public test::EngineTest {
 protected:
  // The clip is set only after the component has been added, so a player made here has already
  // woken without one and stays quiet until Play.
  AudioPlayer& MakePlayer(const std::string& name, float clipSeconds) {
    AudioPlayer* player = scene().CreateObject(name).AddComponent<AudioPlayer>();
    player->SetClip(SoundClip::Silent("beep", clipSeconds));
    return *player;
  }
  int FramesFor(double seconds) const { return static_cast<int>(test::FramesFor(seconds, FrameStep())); }
};

struct PaceCase {
  const char* name;
  float pitch;
  float timeScale;
  // Equals 1 / pitch, whatever timeScale is: pitch 0.5 gives 2 s.
  double realSecondsToEnd;  // of a 1 s clip
};

// The fixture already brings gtest's Test base, so only the parameter interface is added;
// TestWithParam would bring a second one.
class AudioPlayerPaceTest : public AudioPlayerTest, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(AudioPlayerPaceTest, AClipLastsItsLengthOverPitchInRealTimeWhateverTheTimeScale) {
  const PaceCase& c = GetParam();
  engine().SetTimeScale(c.timeScale);
  AudioPlayer& player = MakePlayer("Speaker", 1.0f);
  player.SetPitch(c.pitch);
  player.Play();

  const int frames = FramesFor(c.realSecondsToEnd);
  Step(frames - 1);
  EXPECT_TRUE(player.IsPlaying()) << "one frame before its end";
  // The position counts seconds of the clip, not real ones, hence the factor of pitch.
  EXPECT_NEAR(player.PlaybackTime(), (frames - 1) * FrameStep() * c.pitch, 1e-3);
  Step();
  EXPECT_FALSE(player.IsPlaying()) << "at " << c.realSecondsToEnd << " s of real time";
  Step(10);
  EXPECT_FALSE(player.IsPlaying());
}

// A player on scaled time would fail the last three: at scale 0 it would never end, and at pitch
// 0.5 and scale 4 it would end after 0.5 s instead of 2.
INSTANTIATE_TEST_SUITE_P(Cases, AudioPlayerPaceTest,
                         ::testing::Values(PaceCase{"NormalPitch", 1, 1, 1}, PaceCase{"DoublePitch", 2, 1, 0.5},
                                           PaceCase{"HalfPitch", 0.5f, 1, 2},
                                           PaceCase{"DoublePitchWhileTimeStands", 2, 0, 0.5},
                                           PaceCase{"HalfPitchInFastMotion", 0.5f, 4, 2},
                                           PaceCase{"NormalPitchInSlowMotion", 1, 0.25f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioPlayerTest, ALoopingClipKeepsPlayingAndWrapsAround) {
  AudioPlayer& player = MakePlayer("Music", 1.0f);
  player.SetLoop(true);
  player.Play();
  Step(FramesFor(2.5));
  EXPECT_TRUE(player.IsPlaying());
  // 2.5 s of a 1 s clip is two full rounds and 0.5 s of the third.
  EXPECT_NEAR(player.PlaybackTime(), 0.5, 1e-3);
}

TEST_F(AudioPlayerTest, PlayRestartsFromTheBeginning) {
  AudioPlayer& player = MakePlayer("Speaker", 1.0f);
  player.Play();
  Step(FramesFor(0.4));
  EXPECT_NEAR(player.PlaybackTime(), 0.4, 1e-3);
  player.Play();
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_EQ(player.PlaybackTime(), 0);
  // Had Play carried on from 0.4 s, the clip would end 0.6 s from here, well before this check.
  Step(FramesFor(1.0) - 1);
  EXPECT_TRUE(player.IsPlaying()) << "a whole clip length after the restart is still to come";
  Step();
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(EventsNamed("play").size(), 2u);
}

TEST_F(AudioPlayerTest, PlayTracesObjectClipVolumeAndPitch) {
  AudioPlayer& player = MakePlayer("Speaker", 1.0f);
  player.SetVolume(0.25f);
  player.SetPitch(1.5f);
  player.Play();
  const auto plays = EventsNamed("play");
  ASSERT_EQ(plays.size(), 1u);
  const TraceEvent& e = plays[0];
  EXPECT_EQ(e["object"], "Speaker");
  EXPECT_EQ(e["clip"], "beep");
  // 0.25 and 1.5 are exact in binary, so the floats set above compare equal to these doubles.
  EXPECT_EQ(e["volume"], 0.25);
  EXPECT_EQ(e["pitch"], 1.5);
  EXPECT_EQ(e.size(), 7u) << e.dump();  // t, f, ev and the four fields
}

TEST_F(AudioPlayerTest, StopEndsPlayingAndIsTracedOnlyWhenItStopsSomething) {
  AudioPlayer& player = MakePlayer("Speaker", 1.0f);
  player.Play();
  Step(10);
  player.Stop();
  EXPECT_FALSE(player.IsPlaying());
  player.Stop();
  Step(10);
  EXPECT_FALSE(player.IsPlaying());
  const auto stops = EventsNamed("stop");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0]["object"], "Speaker");
  EXPECT_EQ(stops[0]["clip"], "beep");

  // Running to the natural end is not a stop.
  player.Play();
  Step(FramesFor(1.0) + 5);
  EXPECT_FALSE(player.IsPlaying());
  player.Stop();
  // Still the one stop from the first half: neither the natural end nor a Stop after it adds
  // another.
  EXPECT_EQ(EventsNamed("stop").size(), 1u);
}

TEST_F(AudioPlayerTest, MuteSilencesWithoutStopping) {
  AudioPlayer& player = MakePlayer("Speaker", 1.0f);
  player.Play();
  Step(FramesFor(0.5));
  player.SetMute(true);
  EXPECT_TRUE(player.IsPlaying());
  Step(FramesFor(0.25));
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_NEAR(player.PlaybackTime(), 0.75, 1e-3) << "a muted clip goes on advancing";
  player.SetMute(false);
  // 0.5 + 0.25 + 0.25 s makes up the whole clip, the muted quarter included.
  Step(FramesFor(0.25));
  EXPECT_FALSE(player.IsPlaying()) << "ends on time, as if never muted";

  const auto mutes = EventsNamed("mute");
  const auto unmutes = EventsNamed("unmute");
  ASSERT_EQ(mutes.size(), 1u);
  ASSERT_EQ(unmutes.size(), 1u);
  EXPECT_EQ(mutes[0]["object"], "Speaker");
  EXPECT_EQ(unmutes[0]["object"], "Speaker");
  EXPECT_TRUE(EventsNamed("stop").empty());
}

TEST_F(AudioPlayerTest, PlayOnAwakeStartsAClonesPlayerAsItIsMade) {
  AudioPlayer& autoPlay = MakePlayer("Jingle", 1.0f);
  autoPlay.playOnAwake = true;
  AudioPlayer& quiet = MakePlayer("Quiet", 1.0f);
  EXPECT_FALSE(autoPlay.IsPlaying()) << "it was awake before the flag was set";

  // The clone takes the flag along and wakes with it set, so it plays before any frame is stepped.
  AudioPlayer* clone = scene().Instantiate(autoPlay, {0, 0, 0});
  AudioPlayer* quietClone = scene().Instantiate(quiet, {0, 0, 0});
  ASSERT_NE(clone, nullptr);
  ASSERT_NE(quietClone, nullptr);
  EXPECT_TRUE(clone->IsPlaying());
  EXPECT_FALSE(quietClone->IsPlaying());
  const auto plays = EventsNamed("play");
  ASSERT_EQ(plays.size(), 1u);
  // The clone keeps its source's name; the source never played, so this event is the clone's.
  EXPECT_EQ(plays[0]["object"], "Jingle");
  EXPECT_EQ(plays[0]["clip"], "beep");
  Step(FramesFor(1.0));
  EXPECT_FALSE(clone->IsPlaying());
}

}  // namespace
}  // namespace kc
