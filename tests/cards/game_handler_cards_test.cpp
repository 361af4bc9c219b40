// The card handler's cards and paging, on the game area built by CardPlayTest: the
// first card and the buttons' pop-in, page turns both ways with wrap-around, a
// one-card deck, presses while a card is arriving, and home during an arrival.
#include "cards/scr_gameHandler.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/hit_area.h"
#include "platform/render/sprite_view.h"
#include "platform/render/text_label.h"
#include "screens/scr_screenGame.h"
#include "support/card_play_fixture.h"
#include "ui/scr_button.h"

namespace {

using kc::test::FramesFor;
using Direction = scr_gameHandler::Direction;

// The default 1080 x 1920 screen through a camera of orthographic size 5 is
// 2.8125 units either side of the centre; cards start and leave 5 beyond that.
constexpr float kRightOfScreen = 2.8125f + 5;
constexpr float kLeftOfScreen = -kRightOfScreen;
constexpr float kCardY = -12;

class CardPagingTest : public kc::test::CardPlayTest {
 protected:
  scr_button& Next() { return *Screen()->currentNextButton; }
  scr_button& Previous() { return *Screen()->currentPreviousButton; }
  scr_button& Home() { return *Screen()->currentHomeButton; }

  // Turns a page with the button and waits until the new card has arrived.
  void Turn(Direction direction) {
    Tap(direction == Direction::FORWARDS ? Next() : Previous());
    RunUntilArrival();
  }
  std::string ShownSprite(const scr_button& button) const {
    const auto* view = button.GetObject().GetComponent<kc::SpriteView>();
    return view && view->sprite ? view->sprite->path : "(none)";
  }
};

TEST_F(CardPagingTest, FirstCardEntersFromTheRightWhenTheEntranceIsOverAndTheButtonsPopInOnce) {
  ChooseDeck("play_colours");
  StartGame();
  RunUntil([&] { return CurrentCard() != nullptr; });
  const long built = Frame();
  EXPECT_EQ(MessageFrames("TransitionOnDone"), (std::vector<long>{enterFrame + FramesFor(0.8)}));
  EXPECT_EQ(built, enterFrame + FramesFor(0.8));

  kc::SceneObject& card = *CurrentCard();
  EXPECT_EQ(card.Position().x, kRightOfScreen);
  EXPECT_EQ(card.Position().y, kCardY);
  EXPECT_EQ(Shown(), "red");
  EXPECT_EQ(FaceText(card), "???");
  for (scr_button* button : {&Next(), &Previous()}) {
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_EQ(button->GetObject().LocalScale(), kc::Vec3::Zero());
  }

  RunUntilArrival();
  const long arrived = Frame();
  EXPECT_EQ(arrived, built + FramesFor(0.5));
  EXPECT_EQ(card.Position().x, 0);
  EXPECT_EQ(QuestionLabelText(), "Which one is red?");
  EXPECT_EQ(Screen()->currentText->GetObject().Children().front()->LocalScale(), (kc::Vec3{1.1f, 1, 1}));

  // The pop-in: nothing for 0.3 s, then past (0.9, 1.1) and back to (1, 1) by 0.9 s.
  float tallest = 0;
  for (long f = arrived + 1; f <= arrived + FramesFor(0.9); ++f) {
    Step();
    const kc::Vec3 scale = Next().GetObject().LocalScale();
    if (f < arrived + FramesFor(0.3)) {
      EXPECT_EQ(scale, kc::Vec3::Zero()) << "frame " << f;
    }
    tallest = std::max(tallest, scale.y - scale.x);
    EXPECT_EQ(Previous().GetObject().LocalScale(), scale) << "frame " << f;
  }
  EXPECT_NEAR(tallest, 0.2f, 0.05f) << "stretched like (0.9, 1.1) on the way";
  EXPECT_EQ(Next().GetObject().LocalScale(), kc::Vec3::One());
  EXPECT_TRUE(Next().IsEnabled());
  EXPECT_TRUE(Previous().IsEnabled());

  // Later arrivals find the buttons at full size and leave them there.
  Turn(Direction::FORWARDS);
  EXPECT_EQ(Shown(), "green");
  for (int i = 0; i < FramesFor(1.0); ++i) {
    Step();
    ASSERT_EQ(Next().GetObject().LocalScale(), kc::Vec3::One()) << "frame " << Frame();
    ASSERT_EQ(Previous().GetObject().LocalScale(), kc::Vec3::One()) << "frame " << Frame();
  }
}

TEST_F(CardPagingTest, CardIsBuiltFromTheTemplateWithItsPictureTintAndTappableBox) {
  ChooseDeck("play_mixed");
  StartGame();
  RunUntil([&] { return CurrentCard() != nullptr; });
  const kc::SceneObject& card = *CurrentCard();
  EXPECT_EQ(card.Parent(), nullptr);

  const auto* box = card.GetComponent<kc::BoxHitArea>();
  ASSERT_NE(box, nullptr);
  // The card's whole face but the strip behind the question label.
  EXPECT_EQ(box->Center(), (kc::Vec3{0, 3.2f, 0}));
  EXPECT_EQ(box->Size(), (kc::Vec3{4, 5.7f, 1}));
  const auto* button = card.GetComponent<scr_button>();
  ASSERT_NE(button, nullptr);
  EXPECT_FLOAT_EQ(button->targetScale, 1.01f);
  EXPECT_EQ(button->upSprite, nullptr);

  // "#ffe4b5" in the deck.
  const kc::Color tint = card.FindChild("bg")->GetComponent<kc::SpriteView>()->color;
  EXPECT_NEAR(tint.r, 1, 1e-3);
  EXPECT_NEAR(tint.g, 0xe4 / 255.0, 1e-3);
  EXPECT_NEAR(tint.b, 0xb5 / 255.0, 1e-3);
  EXPECT_EQ(Picture(card), "red");
  EXPECT_EQ(card.FindChild("Picture")->LocalPosition(), (kc::Vec3{0, 3.66f, 0}));
}

struct FlipCase {
  const char* name;
  bool sound;
};
void PrintTo(const FlipCase& c, std::ostream* os) { *os << c.name; }

class PageTurnSound : public CardPagingTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(PageTurnSound, ClickAndFlipPlayOnlyWithTheSoundSwitchOnTheFlipAFifthOfASecondIntoTheTurn) {
  SetSound(GetParam().sound);
  ChooseDeck("play_colours");
  StartPlaying();
  const long turn = Tap(Next());
  RunUntilArrival();

  std::vector<kc::TraceEvent> flips;
  for (const auto& s : Sounds(turn))
    if (s["clip"] == "flip") flips.push_back(s);
  std::vector<long> started;
  for (const auto& e : events)
    if (e["ev"] == "play" && e["object"] == "Snd: flip" && e["f"].get<long>() >= turn)
      started.push_back(e["f"].get<long>());

  std::vector<kc::TraceEvent> clicks;
  for (const auto& s : Sounds(turn))
    if (s["clip"] == "click") clicks.push_back(s);

  if (!GetParam().sound) {
    EXPECT_TRUE(flips.empty());
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(clicks.empty());
    return;
  }
  // The press itself clicks, as the button goes down.
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0]["f"], turn);
  EXPECT_FLOAT_EQ(clicks[0]["volume"].get<float>(), 0.5f);
  ASSERT_EQ(flips.size(), 1u);
  EXPECT_EQ(flips[0]["f"], turn);
  EXPECT_FLOAT_EQ(flips[0]["volume"].get<float>(), 0.3f);
  EXPECT_FLOAT_EQ(flips[0]["delay"].get<float>(), 0.2f);
  EXPECT_GE(flips[0]["pitch"].get<float>(), 0.9f);
  EXPECT_LE(flips[0]["pitch"].get<float>(), 1.1f);
  EXPECT_EQ(started, (std::vector<long>{turn + FramesFor(0.2)}));
}

INSTANTIATE_TEST_SUITE_P(Switch, PageTurnSound, ::testing::Values(FlipCase{"SoundOn", true}, FlipCase{"SoundOff", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PagingCase {
  const char* name;
  std::vector<Direction> turns;
  std::vector<std::string> shown;  // after each turn
};
void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.name; }

class Paging : public CardPagingTest, public ::testing::WithParamInterface<PagingCase> {};

// Each new card comes in from the side of the turn and the old one leaves by the
// other side; at either end of the deck the order wraps around.
TEST_P(Paging, ShowsTheNeighbourInTheTurnsDirectionWrappingAtBothEnds) {
  ChooseDeck("play_colours");
  StartPlaying();
  std::vector<std::string> shown;
  for (Direction direction : GetParam().turns) {
    kc::SceneObject* leaving = CurrentCard();
    Tap(direction == Direction::FORWARDS ? Next() : Previous());
    const float from = direction == Direction::FORWARDS ? kRightOfScreen : kLeftOfScreen;
    EXPECT_EQ(CurrentCard()->Position().x, from);
    // A frame before both 0.5 s slides end, the leaving card is almost out by the
    // other edge (easeInSine is fastest at its end); the arrival then destroys it.
    Step(static_cast<int>(FramesFor(0.5)) - 1);
    EXPECT_NEAR(leaving->Position().x, -from, 0.5f);
    EXPECT_NE(CurrentCard()->Position().x, 0);
    Step();
    EXPECT_EQ(CurrentCard()->Position().x, 0);
    EXPECT_EQ(CardObjects().size(), 1u);
    shown.push_back(Shown());
  }
  EXPECT_EQ(shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Decks, Paging,
    ::testing::Values(
        PagingCase{"ForwardsPastTheLastCard",
                   {Direction::FORWARDS, Direction::FORWARDS, Direction::FORWARDS, Direction::FORWARDS},
                   {"green", "blue", "yellow", "red"}},
        PagingCase{"BackwardsFromTheFirstCard", {Direction::BACKWARDS, Direction::BACKWARDS}, {"yellow", "blue"}},
        PagingCase{"BackAndForthAcrossTheEnd",
                   {Direction::BACKWARDS, Direction::FORWARDS, Direction::FORWARDS},
                   {"yellow", "red", "green"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CardPagingTest, OneCardDeckBuildsAFreshCopyOfTheSameCardOnEveryTurn) {
  ChooseDeck("play_one");
  StartPlaying();
  for (Direction direction : {Direction::FORWARDS, Direction::BACKWARDS}) {
    kc::SceneObject* old = CurrentCard();
    Tap(direction == Direction::FORWARDS ? Next() : Previous());
    kc::SceneObject* fresh = CurrentCard();
    ASSERT_NE(fresh, old);
    EXPECT_EQ(CardObjects(), (std::vector<kc::SceneObject*>{old, fresh}));
    EXPECT_EQ(Picture(*fresh), "red");
    EXPECT_EQ(FaceText(*fresh), "???");
    RunUntilArrival();
    Step();
    EXPECT_EQ(CardObjects(), (std::vector<kc::SceneObject*>{fresh}));
    EXPECT_EQ(QuestionLabelText(), "Which one is red?");
  }
}

TEST_F(CardPagingTest, TurnsAskedForWhileACardIsArrivingAreIgnored) {
  ChooseDeck("play_colours");
  StartPlaying();
  Tap(Next());
  EXPECT_FALSE(Next().IsEnabled());
  EXPECT_FALSE(Previous().IsEnabled());
  Tap(Next());
  Tap(Previous());
  Handler()->ChangeCard(Direction::FORWARDS);
  Handler()->ChangeCard(Direction::BACKWARDS);
  EXPECT_EQ(CardObjects().size(), 2u);
  EXPECT_EQ(Shown(), "green");

  RunUntilArrival();
  Step();
  EXPECT_EQ(Shown(), "green");
  EXPECT_EQ(CardObjects().size(), 1u);
  EXPECT_EQ(MessageFrames("MovedInCard").size(), 2u);
  // Once it has arrived, the next turn goes on from it.
  Turn(Direction::FORWARDS);
  EXPECT_EQ(Shown(), "blue");
}

TEST_F(CardPagingTest, TheLeavingCardCannotBeTapped) {
  ChooseDeck("play_colours");
  StartPlaying();
  kc::SceneObject* leaving = CurrentCard();
  const long turned = Tap(Next());
  Tap(*leaving);  // it has barely started to move: easeInSine starts slowly
  EXPECT_EQ(FaceText(*leaving), "???");
  EXPECT_TRUE(VoiceCalls(turned + 1).empty());
}

TEST_F(CardPagingTest, TheQuestionLabelIsLockedWhileACardArrives) {
  ChooseDeck("play_colours");
  StartPlaying();
  const long turned = Tap(Next());
  Tap(*QuestionLabel());
  RunUntilArrival();
  EXPECT_TRUE(VoiceCalls(turned).empty());
}

TEST_F(CardPagingTest, AfterHomeTheCardAndTheLabelIgnoreTaps) {
  ChooseDeck("play_colours");
  StartPlaying();
  const long home = Tap(Home());
  Tap(*CurrentCard());
  Tap(*QuestionLabel());
  EXPECT_EQ(FaceText(*CurrentCard()), "???");
  EXPECT_EQ(QuestionLabelText(), "Which one is red?");
  EXPECT_TRUE(VoiceCalls(home + 1).empty());
}

TEST_F(CardPagingTest, HomeDuringThePopInStopsItWhereItIs) {
  ChooseDeck("play_colours");
  StartGame();
  RunUntilArrival();
  StepSeconds(0.4);
  Tap(Home());
  const kc::Vec3 frozen = Next().GetObject().LocalScale();
  ASSERT_NE(frozen, kc::Vec3::One());
  StepSeconds(0.8);  // the buttons drop out of sight; they go at 0.9 s
  EXPECT_EQ(Next().GetObject().LocalScale(), frozen);
  EXPECT_EQ(Previous().GetObject().LocalScale(), frozen);
}

TEST_F(CardPagingTest, HomeDuringAnArrivalSlidesBothCardsOutLeftAndRemovesThemWhenTheLabelHasGone) {
  ChooseDeck("play_colours");
  StartPlaying();
  Tap(Next());
  StepSeconds(0.2);
  kc::SceneObject* leaving = CardObjects().front();
  kc::SceneObject* arriving = CardObjects().back();
  const float arrivingAt = arriving->Position().x;
  ASSERT_GT(arrivingAt, 0);
  ASSERT_LT(arrivingAt, kRightOfScreen);

  const long home = Tap(Home());
  const std::size_t arrivals = MessageFrames("MovedInCard").size();
  StepSeconds(0.5);
  EXPECT_EQ(leaving->Position().x, kLeftOfScreen);
  EXPECT_EQ(arriving->Position().x, kLeftOfScreen);
  EXPECT_EQ(CardObjects().size(), 2u);

  RunUntil([&] { return !MessageFrames("TransitionOffDone").empty(); });
  EXPECT_EQ(MessageFrames("TransitionOffDone"), (std::vector<long>{home + FramesFor(0.9)}));
  Step();
  EXPECT_TRUE(CardObjects().empty());
  EXPECT_EQ(scene().Find("QuestionText"), nullptr);
  EXPECT_EQ(scene().Find("NextButton"), nullptr);
  EXPECT_EQ(scene().Find("PreviousButton"), nullptr);
  EXPECT_EQ(MessageFrames("MovedInCard").size(), arrivals) << "the stopped arrival never reports";
}

struct StayDownCase {
  const char* name;
  bool stayDown;
  std::string afterRelease;  // the next button's sprite right after the press
};
void PrintTo(const StayDownCase& c, std::ostream* os) { *os << c.name; }

class NextButtonSprite : public CardPagingTest, public ::testing::WithParamInterface<StayDownCase> {};

TEST_P(NextButtonSprite, ShowsDownUntilTheNewCardHasArrivedOnlyWhenItStaysDown) {
  nextTemplate->stayDown = GetParam().stayDown;
  ChooseDeck("play_colours");
  StartPlaying();
  Tap(Next());
  EXPECT_EQ(ShownSprite(Next()), GetParam().afterRelease);
  RunUntilArrival();
  EXPECT_EQ(ShownSprite(Next()), "NextButton up.png");
}

INSTANTIATE_TEST_SUITE_P(Buttons, NextButtonSprite,
                         ::testing::Values(StayDownCase{"StaysDown", true, "NextButton down.png"},
                                           StayDownCase{"SpringsBack", false, "NextButton up.png"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CardPagingTest, PressingNextDuringItsPopInEndsBothPopInTweens) {
  ChooseDeck("play_colours");
  StartGame();
  RunUntilArrival();
  StepSeconds(0.4);  // the first half of the pop-in runs; the second waits for its delay
  ASSERT_GT(Next().GetObject().LocalScale().x, 0);
  PressAndHold(Next().GetObject());
  Release();
  // The button's own press animation (0.05 s of real time) ends at its resting
  // scale; no pop-in comes back to stretch it.
  for (int i = 0; i < FramesFor(1.0); ++i) {
    Step();
    if (i < FramesFor(0.1)) continue;
    // Only x and y: the press animation leaves z where the stopped tween had it.
    ASSERT_EQ(Next().GetObject().LocalScale().x, 1) << "frame " << Frame();
    ASSERT_EQ(Next().GetObject().LocalScale().y, 1) << "frame " << Frame();
  }
  EXPECT_EQ(Shown(), "green") << "the press still turned the page";
}

}  // namespace
