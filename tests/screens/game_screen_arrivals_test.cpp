// Decks whose pictures and sounds are still on their way (the web build fetches
// them when the deck is chosen): the board lists them, and the game screen's
// entrance runs as ever while the card handler waits, the game stepping on, until
// the first card comes in the frame after the files are there. The deck is
// play_colours.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets/asset_arrivals.h"
#include "platform/assets/assets.h"
#include "cards/deck_catalog.h"
#include "platform/core/engine.h"
#include "support/card_play_fixture.h"
#include "support/test_helpers.h"

namespace {

using kc::test::FramesFor;

struct ListedArrivals : kc::AssetArrivals {
  std::set<std::string>* coming;
  std::vector<std::string>* hurried;
  bool Coming(const std::string& path) const override { return coming->count(path) != 0; }
  void Hurry(const std::string& path) override { hurried->push_back(path); }
};

class GameScreenArrivalsTest : public kc::test::CardPlayTest {
 protected:
  GameScreenArrivalsTest() {
    auto arrivals = std::make_unique<ListedArrivals>();
    arrivals->coming = &coming;
    arrivals->hurried = &hurried;
    engine().GetAssets().SetArrivals(std::move(arrivals));
    ChooseDeck("play_colours");
  }
  std::set<std::string> coming{"cards/play_red.png", "cards/play_blue.png", "cards/play_green.png",
                               "cards/play_yellow.png", "cards/play_voice.wav", "cards/play_answer.wav"};
  std::vector<std::string> hurried;
};

TEST_F(GameScreenArrivalsTest, FirstCardWaitsForTheDecksFilesWithoutStoppingTheGame) {
  StartGame();
  RunUntil([&] { return !MessageFrames("TransitionOnDone").empty(); });
  const long entranceOver = Frame();
  RunFrames(FramesFor(2));
  EXPECT_EQ(Frame(), entranceOver + FramesFor(2)) << "the game steps on while it waits";
  EXPECT_EQ(CurrentCard(), nullptr);
  EXPECT_EQ(std::set<std::string>(hurried.begin(), hurried.end()), coming) << "the deck's files are hurried";
  EXPECT_FALSE(Logged(kc::LogLevel::Error, "play_colours")) << "a deck on its way is no broken deck";

  coming.erase("cards/play_red.png");
  RunFrames(FramesFor(0.5));
  EXPECT_EQ(CurrentCard(), nullptr) << "half a deck is not played";

  coming.clear();
  Step();
  ASSERT_NE(CurrentCard(), nullptr);
  EXPECT_EQ(Shown(), "red");
  EXPECT_TRUE(engine().GetAssets().Problems().empty());
}

TEST_F(GameScreenArrivalsTest, BoardListsADeckOnItsWayWithoutAProblem) {
  const std::vector<DeckListing> decks = ListDecks(engine());
  EXPECT_TRUE(std::any_of(decks.begin(), decks.end(), [](const DeckListing& d) { return d.name == "play_colours"; }));
  EXPECT_FALSE(Logged(kc::LogLevel::Error, "play_colours"));
  EXPECT_TRUE(hurried.empty()) << "listing a deck does not fetch it";
}

}  // namespace
