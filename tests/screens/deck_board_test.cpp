// The category board made from the decks the game has: one tile per deck, named
// after it, in cover order, showing the cover and starting that deck.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_registry.h"
#include "cards/scr_level.h"
#include "cards/scr_levelButton.h"
#include "platform/render/camera.h"
#include "screens/DeckBoard.h"
#include "ui/CameraRatioAdjustor.h"
#include "ui/scr_button.h"
#include "platform/assets/assets.h"
#include "platform/render/sprite_view.h"
#include "platform/render/text_label.h"
#include "support/engine_fixture.h"

namespace kc::test {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

std::string Deck(const std::string& name, const std::string& cover) {
  return R"({ "name": ")" + name + R"(", "components": [
    { "type": "scr_level", "entries": [ { "cardName": "Red", "sprite": "cards/red.png",
      "questions": [ { "question": "What colour?" } ] } ] })" + cover + "] }";
}

std::string Cover(const std::string& title, int order) {
  return R"(, { "type": "DeckCover", "title": ")" + title + R"(", "picture": "cards/red.png",
                "clip": "cards/name.wav", "order": )" + std::to_string(order) + " }";
}

// Three decks (two with covers, given out of order, and one without) and a
// template of the resource folder that is not a deck.
const std::string& BoardAssets() {
  static TempDir folder;
  static const bool made = [] {
    const fs::path root = folder.Path();
    fs::create_directories(root / "cards");
    fs::copy_file(KC_TEST_FIXTURES "/assets/cards/play_red.png", root / "cards/red.png");
    fs::copy_file(KC_TEST_FIXTURES "/assets/cards/play_voice.wav", root / "cards/name.wav");
    Write(root / "decks/zoo.json", Deck("zoo", Cover("Zoo", 1)));
    Write(root / "decks/apples.json", Deck("apples", Cover("Apples", 2)));
    Write(root / "decks/attic.json", Deck("attic", ""));
    Write(root / "decks/not_a_deck.json", R"({ "name": "not_a_deck" })");
    Write(root / "templates/tile.json", R"({ "name": "Tile", "components": [
      { "type": "scr_button" }, { "type": "scr_levelButton" }, { "type": "BoxHitArea" } ],
      "children": [ { "name": "Picture", "components": [ { "type": "SpriteView" } ] },
                    { "name": "Name", "components": [ { "type": "TextLabel" } ] } ] })");
    Write(root / "templates/board.json", R"({ "name": "Board", "components": [
      { "type": "DeckBoard", "tile": "templates/tile.json", "cellSize": [3, 2] } ] })");
    // Tiles too big for two rows in the 10 x 10 view: two a page, two pages.
    Write(root / "templates/page_button.json", R"({ "name": "PageButton", "components": [
      { "type": "scr_button" }, { "type": "BoxHitArea" } ] })");
    Write(root / "templates/paged_board.json", R"({ "name": "Board", "components": [
      { "type": "DeckBoard", "tile": "templates/tile.json", "cellSize": [6, 6],
        "pagePrevious": "templates/page_button.json", "pageNext": "templates/page_button.json" } ] })");
    Write(root / "templates/board_without_tile.json",
          R"({ "name": "Board", "components": [ { "type": "DeckBoard" } ] })");
    return true;
  }();
  (void)made;
  static const std::string path = folder.Path().string();
  return path;
}

class DeckBoardTest : public EngineTest {
 protected:
  DeckBoardTest() : EngineTest(BoardAssets()) { RegisterGameComponents(engine().Registry()); }

  SceneObject& MakeBoard(const std::string& file) {
    SceneObject* board = engine().GetAssets().LoadTemplate(file);
    EXPECT_NE(board, nullptr);
    return scene().Instantiate(*board, {0, 0, 0});
  }
};

TEST_F(DeckBoardTest, MakesOneTilePerDeckInCoverOrderWithCoverlessDecksLast) {
  const SceneObject& board = MakeBoard("templates/board.json");
  struct Expected {
    const char* name;
    const char* title;
    Vec3 position;
    bool picture;
  };
  const std::vector<Expected> expected = {
      // Two by two at full size, the shape nearest that of the 10 x 10 view a scene
      // without a camera gets, filled row by row from the top; the short last row
      // in the middle.
      {"zoo", "Zoo", {-1.5f, 1, 0}, true},
      {"apples", "Apples", {1.5f, 1, 0}, true},
      {"attic", "attic", {0, -1, 0}, false},
  };
  ASSERT_EQ(board.Children().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    const SceneObject& tile = *board.Children()[i];
    EXPECT_EQ(tile.Name(), expected[i].name);
    EXPECT_FLOAT_EQ(tile.LocalPosition().x, expected[i].position.x);
    EXPECT_FLOAT_EQ(tile.LocalPosition().y, expected[i].position.y);
    const auto* button = tile.GetComponent<scr_levelButton>();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->level);
    EXPECT_EQ(button->level->GetObject().Name(), expected[i].name);
    EXPECT_EQ(static_cast<bool>(button->clip), expected[i].picture);
    const auto* picture = tile.FindChild("Picture")->GetComponent<SpriteView>();
    EXPECT_EQ(static_cast<bool>(picture->sprite), expected[i].picture);
    EXPECT_EQ(tile.FindChild("Name")->GetComponent<TextLabel>()->text, expected[i].title);
  }
  EXPECT_EQ(board.Children()[0]->FindChild("Picture")->GetComponent<SpriteView>()->sprite->path, "cards/red.png");
}

TEST_F(DeckBoardTest, TilesThatWouldShrinkTooFarGoOnPagesTurnedByItsPageButtons) {
  SceneObject& board = MakeBoard("templates/paged_board.json");
  DeckBoard& deckBoard = *board.GetComponent<DeckBoard>();
  EXPECT_EQ(deckBoard.Grid().pages, 2);
  EXPECT_EQ(deckBoard.Grid().perPage, 2);
  EXPECT_GE(deckBoard.Grid().scale, deckBoard.smallestScale);
  ASSERT_EQ(deckBoard.Tiles().size(), 3u);
  std::vector<scr_button*> pageButtons;
  for (SceneObject* child : board.Children())
    if (deckBoard.IsPageButton(*child)) pageButtons.push_back(child->GetComponent<scr_button>());
  ASSERT_EQ(pageButtons.size(), 2u) << "previous and next";
  const auto shown = [&] {
    std::string names;
    for (const auto& t : deckBoard.Tiles())
      if (t->ActiveSelf()) names += t->Name() + " ";
    return names;
  };
  EXPECT_EQ(shown(), "zoo apples ");
  // The page buttons keep their own size, inside the view, in the band under the tiles.
  const float tileBottom = deckBoard.Tiles()[0]->Position().y - 3 * deckBoard.Grid().scale;
  for (const scr_button* button : pageButtons) {
    const SceneObject& object = button->GetObject();
    EXPECT_NEAR(object.WorldScale().x, 1, 1e-5);
    EXPECT_LT(std::abs(object.Position().x) + 0.5f, 5);
    EXPECT_GT(object.Position().y - 0.5f, -5);
    EXPECT_LT(object.Position().y + 0.5f, tileBottom);
  }
  EXPECT_LT(pageButtons[0]->GetObject().Position().x, pageButtons[1]->GetObject().Position().x);

  scr_button& previous = *pageButtons[0];
  scr_button& next = *pageButtons[1];
  next.ButtonPressedEvent.Raise(next);
  EXPECT_EQ(shown(), "attic ");
  next.ButtonPressedEvent.Raise(next);
  EXPECT_EQ(shown(), "zoo apples ") << "the last page wraps round to the first";
  previous.ButtonPressedEvent.Raise(previous);
  EXPECT_EQ(shown(), "attic ") << "and the first back to the last";

  // Once a deck is chosen the pages stay as they are.
  deckBoard.LockPaging();
  next.ButtonPressedEvent.Raise(next);
  EXPECT_EQ(shown(), "attic ");
  EXPECT_FALSE(next.IsEnabled());
}

TEST_F(DeckBoardTest, ReflowsToTheScreensShapeWhenTheScreenChanges) {
  SceneObject& cameraObject = scene().CreateObject("camera");
  cameraObject.SetPosition({0, 0, -100});
  cameraObject.AddComponent<Camera>();
  cameraObject.AddComponent<CameraRatioAdjustor>();
  Screen upright;
  upright.Resize(1000, 2000);  // camera size 6, 3 wide either side
  engine().SetScreen(upright);
  SceneObject& board = MakeBoard("templates/board.json");
  const DeckBoard& deckBoard = *board.GetComponent<DeckBoard>();
  const auto places = [&] {
    std::vector<Vec3> at;
    for (const auto& t : deckBoard.Tiles()) at.push_back(t->Position());
    return at;
  };
  EXPECT_EQ(deckBoard.Grid().columns, 1) << "three tiles of 3 x 2 in a column";
  const std::vector<Vec3> uprightPlaces = places();

  Screen sideways;
  sideways.Resize(2000, 1000);  // size 5, 10 wide either side
  engine().SetScreen(sideways);
  EXPECT_EQ(deckBoard.Grid().columns, 2);
  for (const Vec3& at : places()) {
    EXPECT_LT(std::abs(at.x) + 1.5f, 10);
    EXPECT_LT(std::abs(at.y) + 1, 5);
  }
  EXPECT_NE(places(), uprightPlaces);

  engine().SetScreen(upright);
  EXPECT_EQ(places(), uprightPlaces) << "back where they were";
}

TEST_F(DeckBoardTest, ABoardWithoutATileTemplateSaysSoAndStaysEmpty) {
  const SceneObject& board = MakeBoard("templates/board_without_tile.json");
  EXPECT_TRUE(board.Children().empty());
  EXPECT_TRUE(Logged(LogLevel::Error, "has no tile"));
}

TEST_F(DeckBoardTest, TheResourceFolderListsEveryTemplateByPlainName) {
  EXPECT_EQ(engine().GetAssets().ResourceNames(),
            (std::vector<std::string>{"apples", "attic", "not_a_deck", "zoo"}));
}

}  // namespace
}  // namespace kc::test
