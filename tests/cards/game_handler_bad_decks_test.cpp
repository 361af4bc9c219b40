// Decks that cannot be played as they stand. Every problem reaches the debug log
// with the file and the card; broken cards are left out of the play order; and
// when there is no deck, or nothing in it to show, the game screen goes back to
// the category board the way a home press does, instead of showing an empty game.
#include "cards/scr_gameHandler.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "screens/menu_screen_id.h"
#include "screens/scr_FiniteStateMachine.h"
#include "screens/scr_screenGame.h"
#include "support/card_play_fixture.h"
#include "ui/scr_button.h"

namespace {

using kc::test::FramesFor;
using Names = std::vector<std::string>;

// Runs the game screen on decks that are missing, empty or partly broken and checks the logged
// errors, the cards that remain and where the player ends up. A test stores a deck choice, starts
// the game and steps frames until a message or state appears. When nothing can be played, the
// screen must leave with the timing and sounds of a home press; otherwise paging must work on the
// remaining cards.
class BadDeckTest : public kc::test::CardPlayTest {
 protected:
  // Gives false while there is no machine or no live state, so it can be polled on every frame of
  // a screen change.
  bool OnCategoryBoard() const {
    const scr_FsmBaseState* live = machine ? machine->CurrentState().Get() : nullptr;
    return live && live->id == SCREEN_CATEGORY;
  }
  // Keeps the order in which the errors were logged; the tests compare the whole list, so an
  // extra, missing or reordered line fails.
  std::vector<std::string> ErrorsLogged() const {
    std::vector<std::string> errors;
    for (const kc::LogLine& line : logs)
      if (line.level == kc::LogLevel::Error) errors.push_back(line.text);
    return errors;
  }
};

struct NothingToPlayCase {
  const char* name;
  const char* deck;  // "" stores nothing
  std::vector<std::string> errors;
};
void PrintTo(const NothingToPlayCase& c, std::ostream* os) { *os << c.name; }

class NothingToPlay : public BadDeckTest, public ::testing::WithParamInterface<NothingToPlayCase> {};

TEST_P(NothingToPlay, LogsWhyAndGoesBackToTheCategoryBoardAsIfHomeHadBeenPressed) {
  // Tests the first character: for "" it is the terminating zero, and no choice is stored at all.
  if (*GetParam().deck) ChooseDeck(GetParam().deck);
  StartGame();
  RunUntil([&] { return !MessageFrames("TransitionOnDone").empty(); });
  // The frame on which the entrance finished. The sounds and the length of the way out are counted
  // from here.
  const long handedOver = Frame();
  EXPECT_EQ(ErrorsLogged(), GetParam().errors);
  EXPECT_FALSE(Screen()->currentHomeButton->IsEnabled());
  EXPECT_FALSE(settingsTouch->IsEnabled());
  EXPECT_FALSE(Screen()->currentShuffleButton->IsEnabled());
  Names sounds;
  for (const auto& s : Sounds(handedOver)) sounds.push_back(s["clip"].get<std::string>());
  EXPECT_EQ(sounds, (Names{"home click", "swoop", "swoop", "shrink"}));

  RunUntil([&] { return OnCategoryBoard(); });
  EXPECT_TRUE(CardObjects().empty()) << "no card was ever built";
  EXPECT_TRUE(MessageFrames("MovedInCard").empty());
  // Exactly one such message, 0.9 s after the entrance ended, so the way out begins on that same
  // frame and runs only once.
  EXPECT_EQ(MessageFrames("TransitionOffDone"), (std::vector<long>{handedOver + FramesFor(0.9)}));
  EXPECT_EQ(cameraObject->Position().y, 0);
  EXPECT_TRUE(settingsTouch->IsEnabled());
  for (const char* gone : {"GameScreen", "GameManager", "HomeButton", "ShuffleButton", "NextButton",
                           "PreviousButton", "QuestionText"})
    EXPECT_EQ(scene().Find(gone), nullptr) << gone;
  EXPECT_EQ(ErrorsLogged(), GetParam().errors) << "nothing more went wrong on the way";
}

// A deck that cannot be found gives one line. A deck that was found gives its own problems first
// and the handler's return to the board last: for "NoCardPlayable" that is two cards, the deck as
// a whole, then the return.
INSTANTIATE_TEST_SUITE_P(
    Decks, NothingToPlay,
    ::testing::Values(
        NothingToPlayCase{"NoDeckChosen",
                          "",
                          {"scr_gameHandler: no deck has been chosen (nothing is stored under "
                           "\"kvPlayDeck-SelectedLevel\"); back to the category board"}},
        NothingToPlayCase{"UnknownDeck",
                          "play_missing",
                          {"scr_gameHandler: there is no deck named \"play_missing\" among the built-in decks or the own "
                           "decks; back to the category board"}},
        NothingToPlayCase{"NameThatLeavesTheResourceFolder",
                          "../decks/play_one",
                          {"scr_gameHandler: there is no deck named \"../decks/play_one\" among the built-in decks or the "
                           "own decks; back to the category board"}},
        NothingToPlayCase{"DeckWithoutCards",
                          "play_no_cards",
                          {"decks/play_no_cards.json: the deck has no cards",
                           "decks/play_no_cards.json: nothing of the deck can be played; back to the category "
                           "board"}},
        NothingToPlayCase{"NoCardPlayable",
                          "play_nothing",
                          {"decks/play_nothing.json: card 0 \"No question\": has no question",
                           "decks/play_nothing.json: card 1 \"No picture\": has no picture",
                           "decks/play_nothing.json: no card of the deck can be played",
                           "decks/play_nothing.json: nothing of the deck can be played; back to the category "
                           "board"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BadDeckTest, BrokenCardsAreReportedAndLeftOutOfThePlayOrder) {
  ChooseDeck("play_broken");
  StartPlaying();
  // Cards are numbered from 0 by their place in the deck, broken ones included, so the numbers
  // match the file and not the shorter play order.
  EXPECT_EQ(ErrorsLogged(),
            (std::vector<std::string>{"decks/play_broken.json: card 1 \"No question\": has no question",
                                      "decks/play_broken.json: card 2 \"No picture\": has no picture",
                                      "decks/play_broken.json: card 3 \"Nothing to count\": is a counting card "
                                      "without a count object"}));
  EXPECT_EQ(PlayOrderNames(), (Names{"red", "yellow"}));
  EXPECT_EQ(Shown(), "red");

  // Wrap-around works on the cards that play, both ways.
  Names shown;
  // From red, next shows yellow, next wraps round to red, and previous wraps back to yellow.
  for (scr_button* button : {Screen()->currentNextButton.Get(), Screen()->currentNextButton.Get(),
                             Screen()->currentPreviousButton.Get()}) {
    Tap(*button);
    // A turn asked for while a card is still arriving is ignored, so each press has to wait for
    // the arrival.
    RunUntilArrival();
    shown.push_back(Shown());
  }
  EXPECT_EQ(shown, (Names{"yellow", "red", "yellow"}));
}

TEST_F(BadDeckTest, ADecksProblemsAreLoggedOnItsFirstVisitOnly) {
  ChooseDeck("play_broken");
  StartPlaying();
  // The baseline: one error for each of the three broken cards. The count must not grow after the
  // second visit.
  ASSERT_EQ(ErrorsLogged().size(), 3u);

  // The next visit of the run: a fresh handler on the same deck.
  auto* again = scene().Instantiate(*handlerTemplate, {0, 0, 0});
  again->Initialize(*Screen());
  RunFrames(2);

  EXPECT_EQ(ErrorsLogged().size(), 3u) << ErrorsLogged().back();
  // Silence must not mean that the check was skipped: the new handler again leaves out three cards
  // and keeps two.
  EXPECT_EQ(again->PlayOrder().size(), 2u) << "the broken cards are still left out";
}

}  // namespace
