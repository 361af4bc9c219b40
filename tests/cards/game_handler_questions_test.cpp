// The spoken side of the card handler: the question spoken 0.35 s after a card
// has arrived and the cases where it is not, the card tap and its lock until
// "EnableCardButton", reverse cards and the question label tap, the settings
// button and the voice switch silencing the cards.
//
// The deck play_mixed: "Cow" (normal; voice play_voice 0.25 s, answer play_answer
// 1 s), "Big/red/bus" (reverse; voice play_bus_voice 0.5 s, answer play_bus_answer
// 0.75 s) and "Quiet" (normal, no clips).
#include "cards/scr_gameHandler.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "screens/scr_screenGame.h"
#include "settings/scr_SettingsButton.h"
#include "support/card_play_fixture.h"
#include "ui/scr_button.h"

namespace {

using kc::test::FramesFor;
using kc::test::kAnswerLength;
using kc::test::kBusAnswerLength;
using kc::test::kBusVoiceLength;
using Calls = std::vector<std::string>;

const long kQuestionAfter = FramesFor(0.35);

std::string At(long frame, const std::string& call) { return std::to_string(frame) + " " + call; }

class QuestionTest : public kc::test::CardPlayTest {
 protected:
  QuestionTest() { ChooseDeck("play_mixed"); }

  // Starts the game; returns the frame the first card arrived in.
  long FirstArrival() {
    StartGame();
    RunUntilArrival();
    return Frame();
  }
  // Runs up to the frame before `frame`, so that a tap reports in `frame` itself.
  void RunToTapAt(long frame) { RunFrames(frame - 2 - Frame()); }
  long TapCard() { return Tap(*CurrentCard()); }
  long TapLabel() { return Tap(*QuestionLabel()); }
  long TapSettings() { return Tap(*settingsTouch); }
  long Turn(bool forwards) { return Tap(forwards ? *Screen()->currentNextButton : *Screen()->currentPreviousButton); }
};

TEST_F(QuestionTest, NormalCardAsksAnswersOnATapStaysLockedForTheAnswerAndAsksAgainFromTheLabel) {
  const long arrived = FirstArrival();
  kc::SceneObject& card = *CurrentCard();
  EXPECT_EQ(FaceText(card), "???");
  EXPECT_EQ(QuestionLabelText(), "Who says moo?");

  const long asked = arrived + kQuestionAfter;
  RunToTapAt(asked + 5);  // while the question is being spoken
  const long tapped = TapCard();
  EXPECT_EQ(FaceText(card), "Cow");
  EXPECT_FALSE(CardUnlocked(card));

  const long unlocked = tapped + FramesFor(kAnswerLength);
  RunFrames(unlocked - 1 - Frame());
  EXPECT_FALSE(CardUnlocked(card));
  Step();
  EXPECT_TRUE(CardUnlocked(card));
  EXPECT_EQ(MessageFrames("EnableCardButton"), (std::vector<long>{unlocked}));

  // Unlocked, the card answers again; the label asks again, cutting the answer
  // off, and the card stays locked for the rest of that answer.
  const long again = TapCard();
  RunFrames(10);
  const long label = TapLabel();
  EXPECT_FALSE(CardUnlocked(card));
  RunUntil([&] { return CardUnlocked(card); });
  EXPECT_EQ(Frame(), again + FramesFor(kAnswerLength));

  EXPECT_EQ(VoiceCalls(), (Calls{At(asked, "play play_voice"), At(tapped, "stop"), At(tapped, "play play_answer"),
                                 At(again, "play play_answer"), At(label, "stop"), At(label, "play play_voice")}));
}

TEST_F(QuestionTest, ATapBeforeTheQuestionIsDueMeansItIsNeverSpokenForThatCard) {
  const long arrived = FirstArrival();
  RunToTapAt(arrived + FramesFor(0.2));
  const long tapped = TapCard();
  StepSeconds(3);
  EXPECT_EQ(VoiceCalls(), (Calls{At(tapped, "play play_answer")}));
}

// Taps that start nothing: no clip, so no lock and nothing spoken.
TEST_F(QuestionTest, CardWithoutClipsShowsItsNameAndStaysUnlocked) {
  FirstArrival();
  StepSeconds(0.9);  // the buttons pop in
  Turn(false);  // "Quiet" is the last card; the previous button wraps to it
  RunUntilArrival();
  const long arrived = Frame();
  EXPECT_EQ(QuestionLabelText(), "Shh");
  StepSeconds(1);
  TapCard();
  EXPECT_EQ(FaceText(*CurrentCard()), "Quiet");
  EXPECT_TRUE(CardUnlocked(*CurrentCard()));
  TapLabel();
  StepSeconds(2);
  EXPECT_EQ(VoiceCalls(arrived), Calls{});
  EXPECT_TRUE(MessageFrames("EnableCardButton").empty());
}

TEST_F(QuestionTest, SettingsOpenedWhileTheQuestionIsSpokenSilencesItForTheRestOfTheCard) {
  const long arrived = FirstArrival();
  const long asked = arrived + kQuestionAfter;
  RunToTapAt(asked + 4);
  const long opened = TapSettings();
  StepSeconds(3);
  EXPECT_EQ(VoiceCalls(), (Calls{At(asked, "play play_voice"), At(opened, "stop")}));
}

TEST_F(QuestionTest, SettingsOpenedDuringAnAnswerStopsItButTheLockedCardStillUnlocksOnTime) {
  const long arrived = FirstArrival();
  kc::SceneObject& card = *CurrentCard();
  RunToTapAt(arrived + 3);
  const long tapped = TapCard();
  const long opened = TapSettings();
  RunUntil([&] { return CardUnlocked(card); });
  EXPECT_EQ(Frame(), tapped + FramesFor(kAnswerLength));
  StepSeconds(1);
  EXPECT_EQ(VoiceCalls(), (Calls{At(tapped, "play play_answer"), At(opened, "stop")}));
}

TEST_F(QuestionTest, WithTheVoiceSwitchOffNothingIsSpokenButATapStillLocksForTheAnswer) {
  SetVoice(false);
  const long arrived = FirstArrival();
  kc::SceneObject& card = *CurrentCard();
  RunToTapAt(arrived + kQuestionAfter + 10);
  const long tapped = TapCard();
  EXPECT_EQ(FaceText(card), "Cow");
  EXPECT_FALSE(CardUnlocked(card));
  TapLabel();
  RunUntil([&] { return CardUnlocked(card); });
  EXPECT_EQ(Frame(), tapped + FramesFor(kAnswerLength));
  EXPECT_EQ(VoiceCalls(), Calls{});
}

TEST_F(QuestionTest, ReverseCardShowsItsNameAsksItselfAndTheLabelRevealsTheQuestionAndTheAnswer) {
  FirstArrival();
  StepSeconds(0.9);  // the buttons pop in
  Turn(true);
  RunUntilArrival();
  const long arrived = Frame();
  kc::SceneObject& card = *CurrentCard();
  EXPECT_EQ(FaceText(card), "Big\nred\nbus");
  EXPECT_EQ(QuestionLabelText(), "???");
  const long asked = arrived + kQuestionAfter;

  // The card tap speaks the question, and locks for its length.
  RunToTapAt(asked + FramesFor(kBusVoiceLength) + 5);
  const long tapped = TapCard();
  EXPECT_EQ(FaceText(card), "Big\nred\nbus") << "the same lines after the tap as before it";
  EXPECT_EQ(QuestionLabelText(), "???");
  RunUntil([&] { return CardUnlocked(card); });
  EXPECT_EQ(Frame(), tapped + FramesFor(kBusVoiceLength));

  // The label tap shows the question and speaks the answer, locking the card for it.
  const long label = TapLabel();
  EXPECT_EQ(QuestionLabelText(), "What drives on the road?");
  EXPECT_EQ(FaceText(card), "Big\nred\nbus");
  EXPECT_FALSE(CardUnlocked(card));
  RunUntil([&] { return CardUnlocked(card); });
  EXPECT_EQ(Frame(), label + FramesFor(kBusAnswerLength));

  // After that a card tap speaks the question again.
  const long later = TapCard();
  EXPECT_EQ(VoiceCalls(arrived), (Calls{At(asked, "play play_bus_voice"), At(tapped, "play play_bus_voice"),
                                        At(label, "play play_bus_answer"), At(later, "play play_bus_voice")}));
}

TEST_F(QuestionTest, PagingOnBeforeTheQuestionIsDueSpeaksTheNewCardsQuestionTwice) {
  FirstArrival();
  StepSeconds(0.9);
  Turn(true);
  RunUntilArrival();
  const long busArrived = Frame();
  RunToTapAt(busArrived + 10);
  const long turned = Turn(false);  // back to "Cow" before the bus has asked
  RunUntilArrival();
  const long cowArrived = Frame();
  ASSERT_GT(cowArrived, busArrived + kQuestionAfter) << "the timer runs out during the slide";
  StepSeconds(1);
  EXPECT_EQ(VoiceCalls(turned), (Calls{At(busArrived + kQuestionAfter, "play play_voice"),
                                       At(cowArrived + kQuestionAfter, "play play_voice")}));
}

TEST_F(QuestionTest, ACardTappedWhileSlidingInAnswersAndTheArrivalThenAsksOverTheAnswer) {
  StartGame();
  RunUntil([&] { return CurrentCard() != nullptr; });
  // Halfway in; the card's button has had its start-up step.
  StepSeconds(0.25);
  const long tapped = TapCard();
  EXPECT_EQ(FaceText(*CurrentCard()), "Cow");
  RunUntilArrival();
  const long arrived = Frame();
  StepSeconds(1);
  EXPECT_EQ(VoiceCalls(), (Calls{At(tapped, "play play_answer"), At(arrived + kQuestionAfter, "stop"),
                                 At(arrived + kQuestionAfter, "play play_voice")}));
}

TEST_F(QuestionTest, AnUnlockThatComesAfterTheCardsHaveGoneHomeDoesNothing) {
  const long arrived = FirstArrival();
  RunToTapAt(arrived + kQuestionAfter + 20);
  TapCard();
  Tap(*Screen()->currentHomeButton);
  RunUntil([&] { return !MessageFrames("EnableCardButton").empty(); });
  EXPECT_TRUE(CardObjects().empty());
  StepSeconds(3);
  EXPECT_FALSE(Logged(kc::LogLevel::Error, ""));
}

}  // namespace
