// The music handler on a tiny main scene built in code: three looping players on
// the named objects, the menu music playing at 0.3 and the choose music at 0 as the
// scene author leaves them, and "musicManager" carrying the handler.
#include "audio/scr_musicHandler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/audio/audio_player.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "settings/scr_settings.h"
#include "support/engine_fixture.h"
#include "support/test_helpers.h"

namespace {

using kc::test::AddMusicPlayer;

// A sixty-fourth of a second is exact in binary, so game time lands on the tweens'
// begin and end times exactly: 0.41 s of delay has passed after 27 frames, not 26.
constexpr float kStep = 1.0f / 64;
// Used for volumes in mid-fade, traced values and play positions, where float and double
// arithmetic may differ in the last digits. The players' resting volumes are compared without it.
constexpr float kTolerance = 1e-5f;

// easeOutExpo, written out here so a wrong curve in the fades shows.
double OutExpo(double p) { return p >= 1 ? 1 : 1 - std::pow(2.0, -10 * p); }

// Where a two-second fade stands `elapsed` seconds after a call with `delay`.
double FadeAt(double elapsed, double delay) { return OutExpo(std::clamp((elapsed - delay) / 2, 0.0, 1.0)); }

class MusicHandlerTest : public kc::test::EngineTest {
 protected:
  // Members are initialised in declaration order, so the three named players exist before the
  // handler does. The handler does not start here but in the first Step, which leaves a test room
  // to change fields, object names or settings beforehand.
  MusicHandlerTest()
      : EngineTest(KC_TEST_FIXTURES "/assets", kStep),
        menu(AddMusicPlayer(scene(), "menuMusic", 0.3f, true)),
        choose(AddMusicPlayer(scene(), "chooseMusic", 0.0f, true)),
        ingame(AddMusicPlayer(scene(), "ingameMusic", 1.0f, false)),
        handler(scene().CreateObject("musicManager").AddComponent<scr_musicHandler>()) {}

  // Runs frames and returns the game time since `since`.
  double StepFrom(double since, int frames) {
    // The result counts from `since`, not from this call's first frame, so calls in a row add up:
    // 26 frames and then 1 give 27 / 64 = 0.421875 s.
    Step(frames);
    return engine().GetTime().time - since;
  }
  double Now() { return engine().GetTime().time; }

  kc::AudioPlayer* menu;
  kc::AudioPlayer* choose;
  kc::AudioPlayer* ingame;
  scr_musicHandler* handler;
};

// ---- Start ---------------------------------------------------------------------------

TEST_F(MusicHandlerTest, StartTakesThePlayersFromTheNamedObjectsWhateverWasAuthored) {
  // The fields are given the wrong players, so the checks below pass only if starting overwrites
  // what was there.
  handler->menuMusic = ingame;
  handler->chooseMusic = menu;
  handler->ingameMusic = choose;
  EXPECT_EQ(scr_musicHandler::Instance(), nullptr) << "no handler has started yet";

  Step();
  EXPECT_EQ(scr_musicHandler::Instance(), handler);
  EXPECT_EQ(handler->menuMusic.Get(), menu);
  EXPECT_EQ(handler->chooseMusic.Get(), choose);
  EXPECT_EQ(handler->ingameMusic.Get(), ingame);
  EXPECT_FALSE(menu->mute || choose->mute || ingame->mute) << "the music switch is on";
}

TEST_F(MusicHandlerTest, InstanceIsTheHandlerThatStartedLastAndNeverAFallback) {
  // The first step starts the fixture's handler; the second one, added afterwards, does not take
  // over until it has had a step of its own.
  Step();
  kc::SceneObject& otherObject = scene().CreateObject("otherMusicManager");
  auto* other = otherObject.AddComponent<scr_musicHandler>();
  EXPECT_EQ(scr_musicHandler::Instance(), handler);
  Step();
  EXPECT_EQ(scr_musicHandler::Instance(), other);

  // The first handler is still alive in the scene, so null afterwards shows that the role is not
  // handed back to it.
  scene().Destroy(otherObject);
  Step();
  EXPECT_EQ(scr_musicHandler::Instance(), nullptr);
}

TEST_F(MusicHandlerTest, MusicSwitchOffMutesAllThreeWhileTheFadesStillRun) {
  scr_settings::Instance(engine()).SetMusic(false);
  Step();
  EXPECT_TRUE(menu->mute);
  EXPECT_TRUE(choose->mute);
  EXPECT_TRUE(ingame->mute);
  EXPECT_TRUE(menu->IsPlaying() && choose->IsPlaying()) << "muting does not stop the music";

  handler->PlayChooseMusic(0);
  StepSeconds(2.5);
  EXPECT_FLOAT_EQ(choose->volume, 0.3f);
  EXPECT_FLOAT_EQ(menu->volume, 0.0f);
  EXPECT_TRUE(choose->mute);

  handler->Unmute();
  EXPECT_FALSE(menu->mute || choose->mute || ingame->mute);
  EXPECT_FLOAT_EQ(choose->volume, 0.3f);
  EXPECT_TRUE(choose->IsPlaying());
}

TEST_F(MusicHandlerTest, AMissingPlayerIsReportedAndTheOtherTracksStillFade) {
  // The lookup goes by object name, so renaming makes the track missing while its player stays
  // alive, to show below that it was not started.
  ingame->GetObject().SetName("somewhereElse");
  Step();
  EXPECT_TRUE(Logged(kc::LogLevel::Error, "\"ingameMusic\""));
  EXPECT_FALSE(handler->ingameMusic);

  handler->PlayIngameMusic(0);
  handler->PlayChooseMusic(0);
  StepSeconds(2.5);
  EXPECT_FALSE(ingame->IsPlaying());
  EXPECT_FLOAT_EQ(choose->volume, 0.3f);
  EXPECT_FLOAT_EQ(menu->volume, 0.0f);
}

// ---- The fades -----------------------------------------------------------------------

TEST_F(MusicHandlerTest, PlayChooseMusicSilencesItAtOnceThenCrossFadesAfterTheDelay) {
  Step();
  const double calledAt = Now();
  handler->PlayChooseMusic(0.41f);
  EXPECT_EQ(choose->volume, 0.0f);

  StepFrom(calledAt, 26);  // 0.40625 s
  EXPECT_EQ(menu->volume, 0.3f);
  EXPECT_EQ(choose->volume, 0.0f);
  EXPECT_EQ(ingame->volume, 1.0f);
  EXPECT_FALSE(ingame->IsPlaying());

  // To the frame just before the fade ends (2.40625 s), then the one that ends it.
  for (int frames : {1, 13, 24, 40, 50, 1}) {
    const double elapsed = StepFrom(calledAt, frames);
    // One second after the call the progress is (1 - 0.41) / 2 = 0.295 and the curve gives 1 -
    // 2^-2.95 = 0.871, so choose stands at about 0.261 and menu at 0.039. Both follow one curve,
    // so their sum stays 0.3.
    const float expected = static_cast<float>(0.3 * FadeAt(elapsed, 0.41));
    SCOPED_TRACE("at " + std::to_string(elapsed) + " s");
    EXPECT_GT(choose->volume, 0.0f);
    EXPECT_NEAR(choose->volume, expected, kTolerance);
    EXPECT_NEAR(menu->volume, 0.3f - expected, kTolerance);
  }
  EXPECT_EQ(choose->volume, 0.3f);
  EXPECT_EQ(menu->volume, 0.0f);
  EXPECT_TRUE(menu->IsPlaying()) << "a fade never stops a player";
}

TEST_F(MusicHandlerTest, PlayIngameMusicRestartsTheTrackAndFadesFromTheChooseMusic) {
  Step();
  handler->PlayChooseMusic(0);
  StepSeconds(2.5);

  const double calledAt = Now();
  handler->PlayIngameMusic(0.25f);
  EXPECT_TRUE(ingame->IsPlaying());
  EXPECT_EQ(ingame->PlaybackTime(), 0.0f);
  EXPECT_EQ(ingame->volume, 0.0f);
  StepFrom(calledAt, 15);
  EXPECT_EQ(choose->volume, 0.3f) << "nothing moves during the delay";

  for (int frames : {2, 20, 40, 100}) {
    const double elapsed = StepFrom(calledAt, frames);
    // The fade takes choose down from 0.4, not from the 0.3 it was resting at, so its volume steps
    // up as the delay ends and then falls. From there on the two volumes add up to 0.4.
    const float expected = static_cast<float>(0.4 * FadeAt(elapsed, 0.25));
    SCOPED_TRACE("at " + std::to_string(elapsed) + " s");
    EXPECT_NEAR(ingame->volume, expected, kTolerance);
    EXPECT_NEAR(choose->volume, 0.4f - expected, kTolerance);
  }
  EXPECT_EQ(ingame->volume, 0.4f);
  EXPECT_EQ(choose->volume, 0.0f);
  EXPECT_GT(ingame->PlaybackTime(), 2.0f);

  // The track is already playing, so IsPlaying could not tell a restart from music running on; the
  // play count and the position can.
  const unsigned plays = ingame->PlayCount();
  handler->PlayIngameMusic(0);
  EXPECT_EQ(ingame->PlayCount(), plays + 1);
  EXPECT_EQ(ingame->PlaybackTime(), 0.0f) << "a second call starts from the beginning";
  EXPECT_EQ(ingame->volume, 0.0f);
  EXPECT_TRUE(ingame->IsPlaying());
}

TEST_F(MusicHandlerTest, IngameToChooseSettlesOnTheChooseLevelWithTheIngameTrackStillPlaying) {
  Step();
  handler->PlayChooseMusic(0);
  StepSeconds(2.5);
  handler->PlayIngameMusic(0);
  StepSeconds(2.5);
  ASSERT_EQ(choose->volume, 0.0f);
  ASSERT_EQ(ingame->volume, 0.4f);

  const double calledAt = Now();
  handler->IngameToChoose(0.5f);
  StepFrom(calledAt, 31);
  EXPECT_EQ(choose->volume, 0.0f);
  EXPECT_EQ(ingame->volume, 0.4f);

  for (int frames : {2, 30, 60}) {
    const double elapsed = StepFrom(calledAt, frames);
    // The two tracks have different top levels, so one progress gives them different volumes: 63
    // frames after the call (0.984 s) it is 0.813, which puts choose at 0.244 and in-game at
    // 0.075.
    const double progress = FadeAt(elapsed, 0.5);
    SCOPED_TRACE("at " + std::to_string(elapsed) + " s");
    EXPECT_NEAR(choose->volume, 0.3 * progress, kTolerance) << "the choose fade has the last word";
    EXPECT_NEAR(ingame->volume, 0.4 * (1 - progress), kTolerance);
  }
  StepSeconds(2);
  EXPECT_EQ(choose->volume, 0.3f);
  EXPECT_EQ(ingame->volume, 0.0f);
  EXPECT_EQ(menu->volume, 0.0f);
  EXPECT_TRUE(ingame->IsPlaying()) << "the in-game music plays on at volume 0";
  EXPECT_TRUE(choose->IsPlaying());
}

// ---- Mute ----------------------------------------------------------------------------

TEST_F(MusicHandlerTest, MuteAndUnmuteKeepVolumesAndLetTheMusicRunOn) {
  Step();
  handler->PlayIngameMusic(0);
  StepSeconds(2.5);
  const float menuVolume = menu->volume, chooseVolume = choose->volume, ingameVolume = ingame->volume;

  handler->Mute();
  EXPECT_TRUE(menu->mute && choose->mute && ingame->mute);
  const float mutedAt = ingame->PlaybackTime();
  // 64 frames are one second, the amount by which the play position must have moved on while
  // muted.
  Step(64);
  EXPECT_TRUE(menu->IsPlaying() && choose->IsPlaying() && ingame->IsPlaying());

  handler->Unmute();
  EXPECT_FALSE(menu->mute || choose->mute || ingame->mute);
  EXPECT_NEAR(ingame->PlaybackTime(), mutedAt + 1.0f, kTolerance) << "resumes where the music has got to";
  EXPECT_EQ(menu->volume, menuVolume);
  EXPECT_EQ(choose->volume, chooseVolume);
  EXPECT_EQ(ingame->volume, ingameVolume);
}

// ---- Trace ---------------------------------------------------------------------------

TEST_F(MusicHandlerTest, TraceFollowsAFadeAtMostEveryTenthOfASecondAndEndsOnTheSettledValues) {
  Step();
  ASSERT_EQ(EventsNamed("music").size(), 1u) << "the starting levels";
  // A full second is ten times the shortest gap between two entries, so the silence here comes
  // from unchanged values and not from the rate limit.
  Step(64);
  EXPECT_EQ(EventsNamed("music").size(), 1u) << "nothing changed";

  events.clear();
  handler->PlayChooseMusic(0);
  StepSeconds(3);
  const auto fade = EventsNamed("music");
  // At 1/64 s a frame, the first frame at least 0.1 s after an entry is the seventh (0.109 s), so
  // a two-second fade has room for about 18 entries; 15 leaves some slack.
  ASSERT_GE(fade.size(), 15u);
  for (std::size_t i = 1; i < fade.size(); ++i) {
    EXPECT_GE(fade[i]["t"].get<double>() - fade[i - 1]["t"].get<double>(), 0.1 - 1e-6);
    EXPECT_GT(fade[i]["choose"].get<double>(), fade[i - 1]["choose"].get<double>());
  }
  // The last change may fall inside the tenth of a second after an entry. It must then be written
  // late, not dropped, or the trace would end on a volume the music did not rest at.
  const auto& last = fade.back();
  EXPECT_NEAR(last["choose"].get<double>(), 0.3, kTolerance);
  EXPECT_NEAR(last["menu"].get<double>(), 0.0, kTolerance);
  EXPECT_NEAR(last["ingame"].get<double>(), 1.0, kTolerance);
  EXPECT_FALSE(last["muted"].get<bool>());

  events.clear();
  StepSeconds(2);
  EXPECT_TRUE(EventsNamed("music").empty()) << "settled music is not traced again";

  // Muting changes no volume, so the mute state alone has to bring about an entry, and just one,
  // as nothing changes after it.
  handler->Mute();
  StepSeconds(0.2);
  const auto muted = EventsNamed("music");
  ASSERT_EQ(muted.size(), 1u);
  EXPECT_TRUE(muted[0]["muted"].get<bool>());
}

}  // namespace
