// Shuffle mode of the card handler: switching it on and off keeps the card on
// show, turns walk the shuffled order both ways, and the first turn after every
// position has been reached shuffles again. The shuffles' draws are scripted.
//
// The deck play_colours holds red, green, blue and yellow, in that order.
#include "cards/scr_gameHandler.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/sprite_view.h"
#include "screens/scr_screenGame.h"
#include "support/card_play_fixture.h"
#include "support/scripted_random.h"
#include "ui/scr_button.h"

namespace {

using Names = std::vector<std::string>;

class ShuffleTest : public kc::test::CardPlayTest {
 protected:
  ShuffleTest() { ChooseDeck("play_colours"); }

  // Plays with the sound off, so the only draws are the shuffles' own.
  void Play(const std::string& deck = "play_colours") {
    ChooseDeck(deck);
    SetSound(false);
    StartPlaying();
    auto scripted = std::make_unique<kc::ScriptedRandom>();
    random = scripted.get();
    engine().SetRandomSource(std::move(scripted));
  }

  // Queues the draws that make the next shuffle of the current play order come out
  // as `to`: a Fisher-Yates pass from the end, one draw per position.
  void QueueShuffleTo(const Names& to) {
    Names working = PlayOrderNames();
    ASSERT_EQ(working.size(), to.size());
    for (std::size_t n = working.size(); n > 1; --n) {
      const auto k = std::find(working.begin(), working.end(), to[n - 1]) - working.begin();
      random->QueueInt(static_cast<int>(k));
      std::swap(working[static_cast<std::size_t>(k)], working[n - 1]);
    }
  }

  scr_button& ShuffleButton() { return *Screen()->currentShuffleButton; }
  void PressShuffle() { Tap(ShuffleButton()); }
  void Turn(bool forwards) {
    Tap(forwards ? *Screen()->currentNextButton : *Screen()->currentPreviousButton);
    RunUntilArrival();
  }
  // Turns in the given directions and collects the cards shown.
  Names Turns(const std::vector<bool>& forwards) {
    Names shown;
    for (bool f : forwards) {
      Turn(f);
      shown.push_back(Shown());
    }
    return shown;
  }
  std::string Index() { return std::to_string(Handler()->LevelEntryIndex()); }

  kc::ScriptedRandom* random = nullptr;
};

constexpr bool kNext = true;
constexpr bool kPrevious = false;

TEST_F(ShuffleTest, SwitchingOnKeepsTheCardOnShowAndThreeTurnsShowTheOtherThreeOnce) {
  Play();
  kc::SceneObject* onShow = CurrentCard();
  QueueShuffleTo({"blue", "yellow", "red", "green"});
  PressShuffle();
  EXPECT_EQ(random->intDraws, (std::vector<std::pair<int, int>>{{0, 4}, {0, 3}, {0, 2}}));
  EXPECT_TRUE(Handler()->IsShuffled());
  EXPECT_EQ(PlayOrderNames(), (Names{"blue", "yellow", "red", "green"}));
  EXPECT_EQ(Index(), "2") << "red moved, and stays on show";
  EXPECT_EQ(CurrentCard(), onShow);
  EXPECT_EQ(CardObjects().size(), 1u);
  EXPECT_FALSE(Handler()->VisitedAllCards());

  EXPECT_EQ(Turns({kNext, kNext, kNext}), (Names{"green", "blue", "yellow"}));
  EXPECT_TRUE(Handler()->VisitedAllCards());
  EXPECT_EQ(random->intDraws.size(), 3u) << "no reshuffle before every position has been reached";
}

struct ReshuffleCase {
  const char* name;
  Names reshuffled;   // the new order; the card the turn reached is red
  std::string shown;  // the card that follows red in it
  std::string index;
};
void PrintTo(const ReshuffleCase& c, std::ostream* os) { *os << c.name; }

class Reshuffle : public ShuffleTest, public ::testing::WithParamInterface<ReshuffleCase> {};

// After a full pass the turn reaches red again; the reshuffle tracks red, marks
// it, and shows the card after it in the new order, wrapping at the end.
TEST_P(Reshuffle, TheTurnAfterAFullPassShufflesAgainAndShowsTheCardAfterTheOneItReached) {
  Play();
  QueueShuffleTo({"blue", "yellow", "red", "green"});
  PressShuffle();
  Turns({kNext, kNext, kNext});
  QueueShuffleTo(GetParam().reshuffled);
  Turn(kNext);
  EXPECT_EQ(PlayOrderNames(), GetParam().reshuffled);
  EXPECT_EQ(Shown(), GetParam().shown);
  EXPECT_EQ(Index(), GetParam().index);
  EXPECT_EQ(random->intDraws.size(), 6u);
  EXPECT_FALSE(Handler()->VisitedAllCards()) << "a new pass: only red and the card shown are marked";
  // Two more forward turns finish the new pass without another shuffle.
  Turns({kNext, kNext});
  EXPECT_TRUE(Handler()->VisitedAllCards());
  EXPECT_EQ(random->intDraws.size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Orders, Reshuffle,
                         ::testing::Values(ReshuffleCase{"RedInTheMiddle", {"green", "red", "yellow", "blue"}, "yellow", "2"},
                                           ReshuffleCase{"RedAtTheLastPosition", {"yellow", "blue", "green", "red"}, "yellow", "0"},
                                           ReshuffleCase{"RedFirst", {"red", "green", "blue", "yellow"}, "green", "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShuffleTest, BackwardTurnsWalkTheShuffledOrderBackAndMarkedCardsMayShowAgain) {
  Play();
  QueueShuffleTo({"blue", "yellow", "red", "green"});
  PressShuffle();
  // Back to yellow, forward to red again (already marked), then green and round
  // to blue: only then is every position marked.
  EXPECT_EQ(Turns({kPrevious, kNext, kNext}), (Names{"yellow", "red", "green"}));
  EXPECT_FALSE(Handler()->VisitedAllCards());
  EXPECT_EQ(Turns({kNext}), (Names{"blue"}));
  EXPECT_TRUE(Handler()->VisitedAllCards());
  EXPECT_EQ(random->intDraws.size(), 3u);

  // The next turn, backwards, reaches green and reshuffles; the card after green
  // in the new order is shown, entering from the left.
  QueueShuffleTo({"green", "red", "blue", "yellow"});
  Tap(*Screen()->currentPreviousButton);
  EXPECT_LT(CurrentCard()->Position().x, 0);
  RunUntilArrival();
  EXPECT_EQ(Shown(), "red");
  EXPECT_EQ(random->intDraws.size(), 6u);
}

TEST_F(ShuffleTest, SwitchingOffReturnsToTheDecksOrderAtTheCardOnShow) {
  Play();
  QueueShuffleTo({"blue", "yellow", "red", "green"});
  PressShuffle();
  Turns({kNext, kNext});  // green, then blue
  kc::SceneObject* onShow = CurrentCard();
  PressShuffle();
  EXPECT_FALSE(Handler()->IsShuffled());
  EXPECT_EQ(PlayOrderNames(), (Names{"red", "green", "blue", "yellow"}));
  EXPECT_EQ(Index(), "2");
  EXPECT_EQ(CurrentCard(), onShow);
  EXPECT_EQ(Turns({kNext, kNext, kPrevious}), (Names{"yellow", "red", "yellow"}));
  EXPECT_EQ(random->intDraws.size(), 3u) << "authored order needs no draws";
}

TEST_F(ShuffleTest, OneCardDeckReshufflesOnEveryTurnAndShowsTheSameCardAgain) {
  Play("play_one");
  PressShuffle();
  EXPECT_TRUE(Handler()->VisitedAllCards());
  for (bool direction : {kNext, kPrevious, kNext}) {
    kc::SceneObject* old = CurrentCard();
    Turn(direction);
    EXPECT_NE(CurrentCard(), old);
    EXPECT_EQ(Shown(), "red");
    EXPECT_TRUE(Handler()->VisitedAllCards());
  }
  EXPECT_TRUE(random->intDraws.empty()) << "one card has nothing to draw for";
}

TEST_F(ShuffleTest, ShufflePressedWhileACardArrivesLetsItArriveAndUpdatesItsPosition) {
  Play();
  Tap(*Screen()->currentNextButton);  // green comes in
  kc::SceneObject* arriving = CurrentCard();
  QueueShuffleTo({"green", "yellow", "blue", "red"});
  PressShuffle();
  EXPECT_EQ(Index(), "0");
  RunUntilArrival();
  EXPECT_EQ(CurrentCard(), arriving);
  EXPECT_EQ(arriving->Position().x, 0);
  EXPECT_EQ(Turns({kNext}), (Names{"yellow"}));
}

struct SwitchCase {
  const char* name;
  bool sound;
  Names sounds;  // clips played by the two presses
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class ShuffleButtonLook : public ShuffleTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(ShuffleButtonLook, ChangesItsSpritesWithTheModeAndSoundsOnlyWithTheSoundSwitchOn) {
  Play();
  SetSound(GetParam().sound);
  const long from = Frame();
  scr_button& button = ShuffleButton();
  const auto shown = [&] { return button.GetObject().GetComponent<kc::SpriteView>()->sprite->path; };
  EXPECT_EQ(shown(), "shuffle off up.png");

  QueueShuffleTo({"blue", "yellow", "red", "green"});
  PressShuffle();
  EXPECT_EQ(shown(), "shuffle on up.png");
  EXPECT_EQ(button.downSprite->path, "shuffle on down.png");
  PressShuffle();
  EXPECT_EQ(shown(), "shuffle off up.png");
  EXPECT_EQ(button.downSprite->path, "shuffle on down.png");

  Names played;
  for (const auto& s : Sounds(from)) played.push_back(s["clip"].get<std::string>());
  EXPECT_EQ(played, GetParam().sounds);
}

INSTANTIATE_TEST_SUITE_P(Switch, ShuffleButtonLook,
                         ::testing::Values(SwitchCase{"SoundOn", true, {"shuffle on", "shuffle off"}},
                                           SwitchCase{"SoundOff", false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
