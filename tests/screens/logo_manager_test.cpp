/*
 * Checks a splash that starts its music after a delay and asks for the next scene once its length
 * has passed. The fixture puts a player and a Logo_manager on one object, and the tests then step
 * the engine and read the outcome from its event trace, its log and the components themselves.
 * Player and manager are held through references that turn false when their object is destroyed,
 * so a test can ask whether the splash is still there after the scene request.
 */
#include "screens/Logo_manager.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets/assets.h"
#include "platform/audio/audio_player.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "support/engine_fixture.h"

namespace {

constexpr const char* kMenuScene = "splash_menu";  // tests/fixtures/assets/scenes/splash_menu.json
constexpr float kSixtyFps = 1.0f / 60;

// A splash built in code: its own player and manager on "Splash", and before it
// another object's player that the manager must leave alone.
class SplashTest : public kc::test::EngineTest {
 protected:
  // The two times keep the manager's defaults here. A test that wants others sets them after this
  // call and before the first step, while no time has passed yet.
  void MakeSplash(std::string nextScene, float clipSeconds) {
    kc::SceneObject& other = scene().CreateObject("Other");
    other.AddComponent<kc::AudioPlayer>()->SetClip(kc::SoundClip::Silent("other", 10));
    kc::SceneObject& splash = scene().CreateObject("Splash");
    music = splash.AddComponent<kc::AudioPlayer>();
    // At 8 kHz a quarter second is whole sample frames: exactly 15 frames at 60 fps.
    music->SetClip(kc::SoundClip::Silent("intro", clipSeconds, 8000));
    logo = splash.AddComponent<Logo_manager>();
    logo->nextScene = std::move(nextScene);
  }

  // The frames of the trace's events named `ev` whose fields include `field`: `value`.
  std::vector<long> FramesOf(const std::string& ev, const std::string& field, const std::string& value) const {
    std::vector<long> frames;
    // Each matching event adds its frame, in trace order, so two plays in one frame would give the
    // same number twice.
    for (const auto& e : EventsNamed(ev))
      if (e[field] == value) frames.push_back(e["f"].get<long>());
    return frames;
  }
  std::vector<long> IntroPlays() const { return FramesOf("play", "object", "Splash"); }
  std::vector<long> SceneLoads(const std::string& name) const { return FramesOf("scene", "name", name); }

  kc::Ref<kc::AudioPlayer> music;
  kc::Ref<Logo_manager> logo;
};

// One splash run: unset lengths keep the constructor's defaults. Frames count from
// 1; 0 stands for "never".
struct TimelineCase {
  const char* name;
  std::optional<float> introLenght;
  std::optional<float> musicDelay;
  float step;
  long musicFrame;
  long sceneFrame;
};
void PrintTo(const TimelineCase& c, std::ostream* os) { *os << c.name; }

class SplashTimeline : public SplashTest, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(SplashTimeline, MusicStartsAndTheNextSceneIsAskedForOnTheFirstTicksThatReachTheirTimes) {
  const TimelineCase& c = GetParam();
  // Thirty seconds outlast the longest run of the table, 13 steps of 0.4 s or 5.2 s, so the clip
  // cannot end, start again and add a second play.
  MakeSplash(kMenuScene, 30);
  if (c.introLenght) logo->introLenght = *c.introLenght;
  if (c.musicDelay) logo->musicDelay = *c.musicDelay;

  // Stops one tick short of the expected frame, so the checks below show that the request did not
  // come early. With sceneFrame 1 no tick runs and they look at the untouched splash.
  for (long frame = 1; frame < c.sceneFrame; ++frame) engine().Step(c.step);
  ASSERT_TRUE(logo);
  EXPECT_FALSE(logo->nextSceneLoaded);
  EXPECT_NE(engine().SceneName(), kMenuScene);
  engine().Step(c.step);

  EXPECT_EQ(engine().SceneName(), kMenuScene);
  EXPECT_EQ(SceneLoads(kMenuScene), (std::vector<long>{c.sceneFrame}));
  EXPECT_FALSE(logo) << "the splash goes with its scene";
  EXPECT_EQ(IntroPlays(), c.musicFrame ? std::vector<long>{c.musicFrame} : std::vector<long>{});
  EXPECT_TRUE(FramesOf("play", "object", "Other").empty()) << "only the player on the splash's own object";
}

// By default the music is due at 1 s and the scene at 5 s, which is frames 60 and 300 at 60 fps.
// Steps of 0.4 s first reach those times at 1.2 s, frame 3, and at 5.2 s, frame 13. When both fall
// in the same tick the music still starts before the scene goes.
INSTANTIATE_TEST_SUITE_P(
    Table, SplashTimeline,
    ::testing::Values(TimelineCase{"Defaults", std::nullopt, std::nullopt, kSixtyFps, 60, 300},
                      TimelineCase{"StepsThatPassTheTimes", std::nullopt, std::nullopt, 0.4f, 3, 13},
                      TimelineCase{"MusicDelayEqualToTheLength", 2.0f, 2.0f, kSixtyFps, 120, 120},
                      TimelineCase{"MusicDelayPastTheLengthIsNeverHeard", 2.0f, 3.0f, kSixtyFps, 0, 120},
                      TimelineCase{"ZeroLengthAsksOnTheFirstTick", 0.0f, std::nullopt, kSixtyFps, 0, 1},
                      TimelineCase{"FirstTickOfFiveSecondsDoesBoth", std::nullopt, std::nullopt, 5.0f, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplashTest, IntroThatEndsStartsAgainInTheSameTickUntilTheSceneChanges) {
  MakeSplash(kMenuScene, 0.25f);

  // Frame 59 is the last one before the 1 s delay is reached.
  Step(59);
  EXPECT_FALSE(music->IsPlaying());
  // Plays start in frames 60, 75, 90 and so on up to 285, which makes 16. A restart even one tick
  // late would show up here as a silent frame.
  for (int frame = 60; frame < 300; ++frame) {
    Step();
    ASSERT_TRUE(music->IsPlaying()) << "silent in frame " << frame;
  }

  // A quarter-second clip from 1 s up to just before 5 s.
  EXPECT_EQ(music->PlayCount(), 16u);
  EXPECT_TRUE(SceneLoads(kMenuScene).empty());
}

TEST_F(SplashTest, SceneThatDoesNotExistIsAskedForOnceAndTheSplashRunsOn) {
  MakeSplash("splash_nowhere", 0.25f);
  StepSeconds(5);
  ASSERT_TRUE(logo);
  // The flag tells that the scene was asked for, not that it loaded: it is set although the load
  // failed.
  EXPECT_TRUE(logo->nextSceneLoaded);
  const unsigned playsBy5s = music->PlayCount();

  StepSeconds(5);

  int errors = 0;
  for (const auto& line : logs) errors += line.level == kc::LogLevel::Error;
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(Logged(kc::LogLevel::Error, "splash_nowhere"));
  EXPECT_TRUE(EventsNamed("scene").empty());
  ASSERT_TRUE(logo);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_GT(music->PlayCount(), playsBy5s) << "the intro keeps repeating";
}

TEST_F(SplashTest, AuthoredSplashSceneLoadsItsNextSceneOnTime) {
  // The manager comes from the scene file this time, so its type has to be registered before the
  // load.
  engine().Registry().Register<Logo_manager>();
  ASSERT_TRUE(engine().LoadFirstScene("splash_intro"));
  EXPECT_TRUE(engine().GetAssets().Problems().empty());

  // The scene file asks for 2 s of splash and the music at 0.5 s.
  Step(120);

  const std::vector<long> plays = FramesOf("play", "clip", "beep_quarter_second");
  // The short clip can repeat before the scene changes, so only its first play is compared: 0.5 s
  // at 60 fps is frame 30.
  ASSERT_FALSE(plays.empty());
  EXPECT_EQ(plays.front(), 30);
  EXPECT_EQ(SceneLoads(kMenuScene), (std::vector<long>{120}));
  EXPECT_EQ(engine().SceneName(), kMenuScene);
}

}  // namespace
