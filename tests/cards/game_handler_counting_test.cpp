// Counting cards in the card handler: the tap starts a counter over the card's
// marker positions on the voice player, the card stays locked for the counter's
// total time, and a question label tap or a page turn stops the count.
//
// The deck play_count: "Dots" (3 positions, specialCountOne) and "Many dots"
// (6 positions, more than the counter's 4 number clips), both ending on
// play_count_answer (0.75 s). The counter says "special one" in 0.5 s and each
// other number in 0.3 s, which it holds for 0.4 s.
#include "cards/scr_gameHandler.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cards/playable_cards.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "screens/scr_screenGame.h"
#include "support/card_play_fixture.h"
#include "ui/scr_button.h"

namespace {

using kc::test::FramesFor;
using kc::test::kCountAnswerLength;
using kc::test::kSpecialOneLength;
using Calls = std::vector<std::string>;

constexpr float kHeldNumber = 0.4f;  // the counter's floor for a 0.3 s number clip

std::string At(long frame, const std::string& call) { return std::to_string(frame) + " " + call; }

class CountingTest : public kc::test::CardPlayTest {
 protected:
  CountingTest() { ChooseDeck("play_count"); }

  // Waits until the buttons have popped in and the question has been spoken.
  void Play(bool toManyDots) {
    StartPlaying();
    if (toManyDots) {
      Tap(*Screen()->currentNextButton);
      RunUntilArrival();
      StepSeconds(0.9);
    }
  }
  kc::SceneObject* Counter() { return scene().Find("Counter"); }
  kc::SceneObject* Marker() { return scene().Find("Marker"); }
  // The marker positions of the card on show, as its count-object clone has them.
  std::vector<kc::SceneObject*> Dots() {
    for (kc::SceneObject* child : CurrentCard()->Children())
      if (child->Name().rfind("play_", 0) == 0) return MarkerPositions(*child);
    return {};
  }
  // Where the marker stands: the name of the dot under it, or "between".
  std::string MarkerOn(const std::vector<kc::SceneObject*>& dots) {
    const kc::SceneObject* marker = Marker();
    if (!marker) return "gone";
    for (const kc::SceneObject* dot : dots)
      if (dot->Position() == marker->Position()) return dot->Name();
    return "between";
  }
};

struct CountCase {
  const char* name;
  bool manyDots;
  bool voice;
  // Each spoken clip and how long the count holds it.
  std::vector<std::pair<std::string, float>> spoken;
  std::vector<std::string> markerStops;
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class Counting : public CountingTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(Counting, SpeaksEachNumberAsTheMarkerHopsThenTheAnswerAndLocksTheCardForTheTotalTime) {
  const CountCase& c = GetParam();
  Play(c.manyDots);
  SetVoice(c.voice);  // the count speaks whatever the switch says
  kc::SceneObject& card = *CurrentCard();
  const std::vector<kc::SceneObject*> dots = Dots();
  ASSERT_EQ(dots.size(), c.manyDots ? 6u : 3u);
  EXPECT_EQ(dots.front()->Parent()->LocalPosition(), kc::Vec3::Zero()) << "the layout sits at the card's origin";
  const long tapped = Tap(card);
  ASSERT_NE(Counter(), nullptr);
  EXPECT_FALSE(CardUnlocked(card));
  EXPECT_EQ(FaceText(card), c.manyDots ? "Many dots" : "Dots");

  std::vector<std::string> stops;
  RunUntil([&] {
    const std::string on = MarkerOn(dots);
    if (on != "between" && on != "gone" && (stops.empty() || stops.back() != on)) stops.push_back(on);
    return CardUnlocked(card) && !Counter();
  });
  EXPECT_EQ(stops, c.markerStops);

  Calls expected;
  long frame = tapped;
  float total = 0;
  for (const auto& [clip, held] : c.spoken) {
    expected.push_back(At(frame, "play " + clip));
    frame += FramesFor(held);
    total += held;
  }
  EXPECT_EQ(VoiceCalls(tapped), expected);
  EXPECT_EQ(MessageFrames("EnableCardButton"), (std::vector<long>{tapped + FramesFor(total)}));
  StepSeconds(0.25);
  EXPECT_EQ(Marker(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, Counting,
    ::testing::Values(
        CountCase{"SpecialOneAndTheFloor",
                  false,
                  true,
                  {{"special one", kSpecialOneLength},
                   {"two", kHeldNumber},
                   {"three", kHeldNumber},
                   {"play_count_answer", kCountAnswerLength}},
                  {"Dot 1", "Dot 2", "Dot 3"}},
        CountCase{"VoiceSwitchOff",
                  false,
                  false,
                  {{"special one", kSpecialOneLength},
                   {"two", kHeldNumber},
                   {"three", kHeldNumber},
                   {"play_count_answer", kCountAnswerLength}},
                  {"Dot 1", "Dot 2", "Dot 3"}},
        // Six positions and four number clips: the count stops at four.
        CountCase{"MorePositionsThanNumberClips",
                  true,
                  true,
                  {{"one", kHeldNumber},
                   {"two", kHeldNumber},
                   {"three", kHeldNumber},
                   {"four", kHeldNumber},
                   {"play_count_answer", kCountAnswerLength}},
                  {"Dot 1", "Dot 2", "Dot 3", "Dot 4"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CountingTest, TheQuestionLabelStopsACountDuringAHopAndTheMarkerShrinksWhereItIs) {
  Play(false);
  kc::SceneObject& card = *CurrentCard();
  const std::vector<kc::SceneObject*> dots = Dots();
  const long tapped = Tap(card);
  // The hop to the second dot starts with "two" and shrinks the marker for 0.2 s
  // before moving it; the label is tapped in the middle of that.
  const long hop = tapped + FramesFor(kSpecialOneLength);
  RunFrames(hop + 5 - 2 - Frame());
  ASSERT_EQ(MarkerOn(dots), "Dot 1");
  const long stopped = Tap(*QuestionLabel());
  const kc::Vec3 shrinkingFrom = Marker()->LocalScale();
  ASSERT_GT(shrinkingFrom.x, 0);
  Step();
  EXPECT_EQ(Counter(), nullptr) << "the counter removes itself at once";

  for (long f = stopped + 1; f < stopped + FramesFor(0.21); ++f) {
    ASSERT_NE(Marker(), nullptr) << "frame " << f;
    EXPECT_EQ(MarkerOn(dots), "Dot 1") << "the hop is not finished, frame " << f;
    Step();
  }
  EXPECT_EQ(Marker(), nullptr);
  EXPECT_EQ(VoiceCalls(tapped), (Calls{At(tapped, "play special one"), At(hop, "play two"), At(stopped, "stop"),
                                       At(stopped, "play play_voice")}));
  // The lock is not cancelled: the card opens when the whole count would have ended.
  RunUntil([&] { return CardUnlocked(card); });
  EXPECT_EQ(Frame(), tapped + FramesFor(kSpecialOneLength + 2 * kHeldNumber + kCountAnswerLength));
}

TEST_F(CountingTest, PagingOnDuringACountStopsItAndTheLateUnlockLeavesTheNewCardAlone) {
  Play(false);
  const long tapped = Tap(*CurrentCard());
  StepSeconds(0.6);
  const long turned = Tap(*Screen()->currentNextButton);
  Step();
  EXPECT_EQ(Counter(), nullptr);
  kc::SceneObject& next = *CurrentCard();
  EXPECT_EQ(Picture(next), "green");

  RunUntil([&] { return !MessageFrames("EnableCardButton").empty(); });
  EXPECT_EQ(Frame(), tapped + FramesFor(kSpecialOneLength + 2 * kHeldNumber + kCountAnswerLength));
  EXPECT_TRUE(CardUnlocked(next));
  StepSeconds(0.5);
  EXPECT_EQ(Marker(), nullptr);
  // No more numbers and no answer: only the new card's own question.
  const long arrived = MessageFrames("MovedInCard").back();
  EXPECT_EQ(VoiceCalls(turned), (Calls{At(turned, "stop"), At(arrived + FramesFor(0.35), "play play_voice")}));
}

TEST_F(CountingTest, ACardWithMorePositionsThanNumberClipsIsReportedWhenTheDeckLoads) {
  StartGame();
  RunUntilArrival();
  EXPECT_TRUE(Logged(kc::LogLevel::Warning,
                     "decks/play_count.json: card 1 \"Many dots\": has 6 marker positions but the counter has only 4 "
                     "number clips: it counts to 4"));
  EXPECT_EQ(PlayOrderNames(), (std::vector<std::string>{"Dots", "Many dots"}));
}

}  // namespace
