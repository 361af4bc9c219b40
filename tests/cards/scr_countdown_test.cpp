// The counter of a counting card: the spoken numbers and the answer on the voice
// player, the one marker hopping from position to position, the total time the
// card handler locks the card for, stopping early, and cards whose content does
// not add up.
#include "cards/scr_countdown.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/audio_player.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "settings/scr_settings.h"
#include "support/engine_fixture.h"
#include "support/frames.h"

namespace {

// Binary-exact, so frame sums land on clip lengths without rounding either way.
constexpr float kStep = 1.0f / 64;

long Frames(double seconds) { return kc::test::FramesFor(seconds, kStep); }

const long kTween = Frames(0.2);    // a marker shrink or pop-up, and the wait in a hop
const long kLinger = Frames(0.21);  // from the final shrink until the marker is gone

kc::ClipPtr Clip(const std::string& name, float seconds) { return kc::SoundClip::Silent(name, seconds); }

// What a child would notice after one frame.
struct Sample {
  std::string clip;       // on the voice player
  bool playing = false;   // the voice player
  std::string markerAt;   // the position the marker stands on, "elsewhere", or "gone"
  kc::Vec3 markerPosition;
  kc::Vec3 markerScale;
  int markers = 0;        // marker clones in the scene
  bool counterAlive = false;
};

template <class T>
using Timeline = std::vector<std::pair<long, T>>;

class CountdownTest : public kc::test::EngineTest {
 protected:
  explicit CountdownTest(float step = kStep) : EngineTest(KC_TEST_FIXTURES "/assets", step) {
    markerTemplate = &scene().CreateTemplateObject("Marker", nullptr);
    counterTemplate = scene().CreateTemplateObject("Counter", nullptr).AddComponent<scr_countdown>();
    counterTemplate->countdownClips = {Clip("one", 0.7f), Clip("two", 0.7f), Clip("three", 0.7f),
                                       Clip("four", 0.7f)};
    counterTemplate->specialOne = Clip("special one", 0.9f);
    counterTemplate->countMarker = markerTemplate;
    voice = scene().CreateObject("Voice").AddComponent<kc::AudioPlayer>();
  }

  // Positions P0, P1, ... in counting order, one unit apart on a row.
  std::vector<kc::SceneObject*> Positions(int n) {
    std::vector<kc::SceneObject*> made;
    for (int i = 0; i < n; ++i) {
      kc::SceneObject& p = scene().CreateObject("P" + std::to_string(i));
      p.SetPosition({static_cast<float>(i) + 0.5f, 2, 0});
      made.push_back(&p);
    }
    positions = made;
    return made;
  }

  // As the card handler does it: a clone of the template at the world origin,
  // initialised straight away. Frame 0 is the moment of the call.
  scr_countdown& Count(const std::vector<kc::SceneObject*>& at, kc::ClipPtr answer, bool useSpecialOne = false) {
    scr_countdown* clone = scene().Instantiate(*counterTemplate, kc::Vec3{});
    counter = clone;
    clone->Initialize(at, *voice, std::move(answer), useSpecialOne);
    samples = {Now()};
    return *clone;
  }

  // Runs frames until `frame`, noting what shows after each.
  void RunTo(long frame) {
    while (engine().GetTime().frameCount < frame) {
      Step();
      samples.push_back(Now());
    }
  }
  long Frame() const { return static_cast<long>(samples.size()) - 1; }

  // The frames at which `read` of a sample changed, with its new value.
  template <class Read>
  auto Changes(Read read) const {
    Timeline<decltype(read(samples.front()))> changes;
    for (long f = 0; f < static_cast<long>(samples.size()); ++f)
      if (changes.empty() || !(changes.back().second == read(samples[f]))) changes.emplace_back(f, read(samples[f]));
    return changes;
  }
  Timeline<std::string> Clips() const {
    return Changes([](const Sample& s) { return s.clip; });
  }
  Timeline<std::string> MarkerStops() const {
    return Changes([](const Sample& s) { return s.markerAt; });
  }
  Timeline<bool> CounterAlive() const {
    return Changes([](const Sample& s) { return s.counterAlive; });
  }
  // The voice player's play and stop calls, as "<frame> play <clip>" / "<frame> stop".
  std::vector<std::string> VoiceCalls() const {
    std::vector<std::string> calls;
    for (const auto& e : events)
      if ((e["ev"] == "play" || e["ev"] == "stop") && e["object"] == "Voice")
        calls.push_back(std::to_string(e["f"].get<long>()) + " " + e["ev"].get<std::string>() +
                        (e["ev"] == "play" ? " " + e["clip"].get<std::string>() : ""));
    return calls;
  }

  kc::SceneObject* markerTemplate = nullptr;
  scr_countdown* counterTemplate = nullptr;
  kc::AudioPlayer* voice = nullptr;
  std::vector<kc::SceneObject*> positions;
  kc::Ref<scr_countdown> counter;
  std::vector<Sample> samples;  // one per frame, from the Count call on

 private:
  Sample Now() {
    Sample s;
    s.clip = voice->Clip() ? voice->Clip()->name : "";
    s.playing = voice->IsPlaying();
    s.counterAlive = counter.Exists();
    for (const kc::SceneObject* root : scene().Roots()) s.markers += root->Name() == "Marker";
    const kc::SceneObject* marker = scene().Find("Marker");
    if (!marker) {
      s.markerAt = "gone";
      return s;
    }
    s.markerPosition = marker->Position();
    s.markerScale = marker->LocalScale();
    s.markerAt = "elsewhere";
    for (const kc::SceneObject* p : positions)
      if (p->Position() == s.markerPosition) s.markerAt = p->Name();
    return s;
  }
};

TEST_F(CountdownTest, ThreeThingsAreCountedOneMarkerHoppingThenTheAnswerAndTheCounterClearsUp) {
  scr_countdown& count = Count(Positions(3), Clip("answer", 1.2f));
  EXPECT_NEAR(count.GetTotalTime(), 3 * 0.7 + 1.2, 1e-5);

  const long two = Frames(0.7), three = two + Frames(0.7), answer = three + Frames(0.7);
  const long end = answer + Frames(1.2);  // 3.3 s
  RunTo(end + kLinger + 5);

  EXPECT_EQ(Clips(), (Timeline<std::string>{{0, "one"}, {two, "two"}, {three, "three"}, {answer, "answer"}}));
  for (long f : {0L, two, three, answer}) EXPECT_TRUE(samples[f].playing) << "frame " << f;
  EXPECT_EQ(VoiceCalls(), (std::vector<std::string>{"0 play one", std::to_string(two) + " play two",
                                                    std::to_string(three) + " play three",
                                                    std::to_string(answer) + " play answer"}));
  // Each hop first shrinks the marker away where it stands (0.2 s), then moves it.
  EXPECT_EQ(MarkerStops(), (Timeline<std::string>{{0, "P0"}, {two + kTween, "P1"}, {three + kTween, "P2"},
                                                  {end + kLinger, "gone"}}));
  EXPECT_EQ(Changes([](const Sample& s) { return s.markers; }),
            (Timeline<int>{{0, 1}, {end + kLinger, 0}}));
  EXPECT_EQ(CounterAlive(), (Timeline<bool>{{0, true}, {end, false}}));

  // Sizes: popping up from nothing at P0, past full size as easeOutBack does.
  EXPECT_EQ(samples[0].markerScale, kc::Vec3::Zero());
  float largest = 0;
  for (long f = 1; f < kTween; ++f) largest = std::max(largest, samples[f].markerScale.x);
  EXPECT_GT(largest, 1.0f);
  EXPECT_EQ(samples[kTween].markerScale, kc::Vec3::One());
  for (long hop : {two, three}) {
    EXPECT_EQ(samples[hop - 1].markerScale, kc::Vec3::One()) << "before the hop at frame " << hop;
    EXPECT_EQ(samples[hop + kTween].markerScale, kc::Vec3::Zero()) << "as it moves, frame " << hop + kTween;
    EXPECT_EQ(samples[hop + 2 * kTween].markerScale, kc::Vec3::One()) << "popped up, frame " << hop + 2 * kTween;
  }
  // Full size through the answer, then nothing before it goes.
  EXPECT_EQ(samples[end - 1].markerScale, kc::Vec3::One());
  EXPECT_EQ(samples[end + kTween].markerScale, kc::Vec3::Zero());
}

struct HowFarCase {
  const char* name;
  int positions;
  int numberClips;  // on the counter template
  std::vector<std::string> spoken;
  std::vector<std::string> markerStops;  // in order, before it goes
  float totalTime;
};
void PrintTo(const HowFarCase& c, std::ostream* os) { *os << c.name; }

class HowFarItCounts : public CountdownTest, public ::testing::WithParamInterface<HowFarCase> {};

// Cards whose content does not add up still end: a count goes only as far as
// there are number clips, and with nothing to count only the answer is spoken.
TEST_P(HowFarItCounts, CountsThePositionsThatHaveNumberClipsThenAnswers) {
  const HowFarCase& c = GetParam();
  counterTemplate->countdownClips.resize(c.numberClips);
  scr_countdown& count = Count(Positions(c.positions), Clip("answer", 1.2f));
  EXPECT_NEAR(count.GetTotalTime(), c.totalTime, 1e-5);

  const long numbers = static_cast<long>(c.spoken.size()) - 1;
  const long end = numbers * Frames(0.7) + Frames(1.2);
  RunTo(end + kLinger + 5);

  Timeline<std::string> expectedClips;
  for (long k = 0; k < static_cast<long>(c.spoken.size()); ++k)
    expectedClips.emplace_back(k * Frames(0.7), c.spoken[k]);
  EXPECT_EQ(Clips(), expectedClips);
  std::vector<std::string> stops;
  for (const auto& [frame, at] : MarkerStops())
    if (at != "gone") stops.push_back(at);
  EXPECT_EQ(stops, c.markerStops);
  EXPECT_EQ(CounterAlive(), (Timeline<bool>{{0, true}, {end, false}}));
  EXPECT_EQ(samples.back().markers, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, HowFarItCounts,
    ::testing::Values(HowFarCase{"OnePosition", 1, 4, {"one", "answer"}, {"P0"}, 0.7f + 1.2f},
                      HowFarCase{"FewerClipsThanPositions", 6, 4, {"one", "two", "three", "four", "answer"},
                                 {"P0", "P1", "P2", "P3"}, 4 * 0.7f + 1.2f},
                      HowFarCase{"NoPositions", 0, 4, {"answer"}, {}, 1.2f},
                      HowFarCase{"NoNumberClips", 3, 0, {"answer"}, {}, 1.2f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CountdownTest, SpecialOneIsSpokenFirstAndTimedWhileTheTemplateKeepsItsOwnOne) {
  scr_countdown& count = Count(Positions(3), Clip("answer", 1.2f), /*useSpecialOne=*/true);
  EXPECT_NEAR(count.GetTotalTime(), 0.9 + 2 * 0.7 + 1.2, 1e-5);
  const long two = Frames(0.9);
  RunTo(two);
  EXPECT_EQ(Clips(), (Timeline<std::string>{{0, "special one"}, {two, "two"}}));
  EXPECT_EQ(counterTemplate->countdownClips[0]->name, "one");

  // The next count of the same template says the plain one again.
  Count(Positions(1), Clip("answer", 1.2f));
  EXPECT_EQ(voice->Clip()->name, "one");
}

TEST_F(CountdownTest, ShortNumberClipStillHoldsTheCountForFourTenths) {
  counterTemplate->countdownClips = {Clip("one", 0.3f), Clip("two", 0.3f)};
  scr_countdown& count = Count(Positions(2), Clip("answer", 1.2f));
  EXPECT_NEAR(count.GetTotalTime(), 0.4 + 0.4 + 1.2, 1e-5);

  const long two = Frames(0.4), answer = 2 * two;
  RunTo(answer);
  EXPECT_EQ(Clips(), (Timeline<std::string>{{0, "one"}, {two, "two"}, {answer, "answer"}}));
  EXPECT_FALSE(samples[Frames(0.3)].playing);  // the clip is over; the count waits on
  EXPECT_EQ(MarkerStops(), (Timeline<std::string>{{0, "P0"}, {two + kTween, "P1"}}));
  EXPECT_EQ(samples[two + 2 * kTween].markerScale, kc::Vec3::One());
}

TEST_F(CountdownTest, ShortAnswerCountsItsOwnLengthButTheCounterWaitsFourTenths) {
  scr_countdown& count = Count(Positions(1), Clip("answer", 0.3f));
  EXPECT_NEAR(count.GetTotalTime(), 0.7 + 0.3, 1e-5);

  const long answer = Frames(0.7), end = answer + Frames(0.4);
  RunTo(end + 1);
  EXPECT_EQ(Clips(), (Timeline<std::string>{{0, "one"}, {answer, "answer"}}));
  EXPECT_EQ(CounterAlive(), (Timeline<bool>{{0, true}, {end, false}}));
}

struct StopCase {
  const char* name;
  long stopAfter;  // frames after the count started
  const char* markerAt;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StopCounting : public CountdownTest, public ::testing::WithParamInterface<StopCase> {};

// The card changes: the marker shrinks away where it stands, the counter goes at
// once, and the voice player is left to the card handler.
TEST_P(StopCounting, ShrinksTheMarkerWhereItIsAndRemovesTheCounter) {
  const StopCase& c = GetParam();
  scr_countdown& count = Count(Positions(3), Clip("answer", 1.2f));
  RunTo(c.stopAfter);
  const Sample before = samples.back();
  const std::vector<std::string> callsBefore = VoiceCalls();
  ASSERT_EQ(before.markerAt, c.markerAt);

  count.Stop();
  EXPECT_EQ(voice->Clip()->name, before.clip);
  EXPECT_EQ(voice->IsPlaying(), before.playing);
  const long stop = Frame();
  RunTo(stop + Frames(4));

  EXPECT_EQ(CounterAlive(), (Timeline<bool>{{0, true}, {stop + 1, false}}));
  for (long f = stop; f < stop + kLinger; ++f)
    ASSERT_EQ(samples[f].markerPosition, before.markerPosition) << "frame " << f;
  EXPECT_EQ(samples[stop + kTween].markerScale, kc::Vec3::Zero());
  EXPECT_EQ(samples[stop + kLinger - 1].markers, 1);
  EXPECT_EQ(samples[stop + kLinger].markers, 0);
  EXPECT_EQ(VoiceCalls(), callsBefore);  // nothing spoken or stopped since
}

INSTANTIATE_TEST_SUITE_P(
    Moments, StopCounting,
    ::testing::Values(StopCase{"WhileTheFirstNumberShows", Frames(0.5), "P0"},
                      // Two has been spoken and the marker is shrinking away from P0.
                      StopCase{"DuringAHop", Frames(0.7) + kTween / 2, "P0"},
                      // The hop would move the marker in the very next frame.
                      StopCase{"AtTheEndOfAHopsWait", Frames(0.7) + kTween - 1, "P0"},
                      StopCase{"WhileTheAnswerIsSpoken", 3 * Frames(0.7) + Frames(0.5), "P2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CountdownTest, StopDuringAHopLeavesTheMarkerShrinkingAtItsOldPosition) {
  scr_countdown& count = Count(Positions(3), Clip("answer", 1.2f));
  RunTo(Frames(0.7) + kTween / 2);
  const float mid = samples.back().markerScale.x;
  EXPECT_GT(mid, 0.0f);
  EXPECT_LT(mid, 1.0f);

  count.Stop();
  const long stop = Frame();
  RunTo(stop + kLinger);
  for (const auto& [frame, at] : MarkerStops()) EXPECT_NE(at, "P1") << "frame " << frame;
  // The hop's pop-up never comes: the marker only gets smaller until it goes.
  for (long f = stop + 1; f < stop + kLinger; ++f)
    EXPECT_LE(samples[f].markerScale.x, samples[f - 1].markerScale.x) << "grew again at frame " << f;
}

TEST_F(CountdownTest, MarkerGoesWhereALocationStandsWhenItHopsThere) {
  const std::vector<kc::SceneObject*> at = Positions(3);
  Count(at, Clip("answer", 1.2f));
  RunTo(Frames(0.3));
  at[1]->SetPosition({-4, 7, 0});  // moved while the marker still shows at P0

  const long reachesP1 = Frames(0.7) + kTween;
  RunTo(reachesP1);
  EXPECT_EQ(samples[reachesP1 - 1].markerAt, "P0");
  EXPECT_EQ(samples[reachesP1].markerPosition, (kc::Vec3{-4, 7, 0}));
}

TEST_F(CountdownTest, LocationGoneBeforeItsHopKeepsTheMarkerWhereItWas) {
  const std::vector<kc::SceneObject*> at = Positions(3);
  Count(at, Clip("answer", 1.2f));
  scene().Destroy(*at[1]);
  positions.erase(positions.begin() + 1);

  const long end = 3 * Frames(0.7) + Frames(1.2);
  RunTo(end + kLinger);
  EXPECT_EQ(MarkerStops(),
            (Timeline<std::string>{{0, "P0"}, {2 * Frames(0.7) + kTween, "P2"}, {end + kLinger, "gone"}}));
  EXPECT_EQ(Clips().back(), (std::pair<long, std::string>{3 * Frames(0.7), "answer"}));
}

// At the game's own 60 frames a second the steps are not binary-exact; a long
// number still hands over on the frame the game clock reaches its length.
class CountdownAtSixtyTest : public CountdownTest {
 protected:
  CountdownAtSixtyTest() : CountdownTest(1.0f / 60) {}
};

TEST_F(CountdownAtSixtyTest, LongNumberHandsOverOnTheFrameItsLengthIsReached) {
  counterTemplate->countdownClips = {Clip("one", 2.0f), Clip("two", 2.0f)};
  Count(Positions(2), Clip("answer", 1.2f));
  RunTo(121);
  EXPECT_EQ(Clips(), (Timeline<std::string>{{0, "one"}, {120, "two"}}));
}

// The caller decides whether the voice may speak; the counter plays what it is given.
TEST_F(CountdownTest, NumbersAndAnswerPlayWithTheVoiceSwitchOff) {
  scr_settings::Instance(engine()).SetVoice(false);
  Count(Positions(2), Clip("answer", 1.2f));
  RunTo(2 * Frames(0.7) + 1);
  EXPECT_EQ(VoiceCalls(), (std::vector<std::string>{"0 play one", std::to_string(Frames(0.7)) + " play two",
                                                    std::to_string(2 * Frames(0.7)) + " play answer"}));
}

TEST_F(CountdownTest, AWholeCountNeverReachesForTheSettingsStore) {
  Count(Positions(2), Clip("answer", 1.2f));
  RunTo(2 * Frames(0.7) + Frames(1.2) + kLinger);
  ASSERT_FALSE(counter.Exists());
  // The store is made on first use: had the counter asked for a switch, it would be here.
  EXPECT_EQ(scene().Find("Settings"), nullptr);
}

}  // namespace
