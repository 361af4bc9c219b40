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
#include "screens/scr_DeckBoard.h"
#include "ui/CameraRatioAdjustor.h"
#include "ui/scr_button.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/render/sprite_view.h"
#include "platform/render/text_label.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"
#include "support/scripted_gestures.h"

namespace kc::test {
namespace {

namespace fs = std::filesystem;

// Makes the parent folders first, since an ofstream creates no directories, and replaces an older
// file of that name. The stream is a temporary, so it is flushed and closed by the end of the
// statement and the file is complete when this returns.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// Pastes `cover` into the still open "components" array, right after the scr_level object. It must
// therefore be empty or begin with a comma, as Cover() makes it; anything else gives broken JSON.
// `name` goes in unescaped, so it may hold no quotes or backslashes.
std::string Deck(const std::string& name, const std::string& cover) {
  return R"({ "name": ")" + name + R"(", "components": [
    { "type": "scr_level", "entries": [ { "cardName": "Red", "sprite": "cards/red.png",
      "questions": [ { "question": "What colour?" } ] } ] })" + cover + "] }";
}

// The leading comma is part of the text: it joins this component to the scr_level one before it in
// Deck(). Covers differ in title and order alone and share one picture and one clip.
std::string Cover(const std::string& title, int order) {
  return R"(, { "type": "scr_DeckCover", "title": ")" + title + R"(", "picture": "cards/red.png",
                "clip": "cards/name.wav", "order": )" + std::to_string(order) + " }";
}

// Three decks (two with covers, given out of order, and one without) and a
// template of the resource folder that is not a deck.
const std::string& BoardAssets() {
  // Function statics, so the folder is filled on the first call and shared by the tests of this
  // program that use it. A test that changed a file here would change it for those that run later.
  static TempDir folder;
  static const bool made = [] {
    const fs::path root = folder.Path();
    fs::create_directories(root / "cards");
    fs::copy_file(KC_TEST_FIXTURES "/assets/cards/play_red.png", root / "cards/red.png");
    fs::copy_file(KC_TEST_FIXTURES "/assets/cards/play_voice.wav", root / "cards/name.wav");
    // Name order and cover order are set against each other: by name the decks run apples, attic,
    // zoo, by cover zoo (1), apples (2), and attic with no cover at all. A board that merely kept
    // the folder's order would fail the tests.
    Write(root / "decks/zoo.json", Deck("zoo", Cover("Zoo", 1)));
    Write(root / "decks/apples.json", Deck("apples", Cover("Apples", 2)));
    Write(root / "decks/attic.json", Deck("attic", ""));
    // Lies among the decks but has no scr_level, so it counts as a resource name and yet gets no
    // tile.
    Write(root / "decks/not_a_deck.json", R"({ "name": "not_a_deck" })");
    // The children "Picture" and "Name" are looked up by these names in the tests, which expect
    // the deck's cover sprite and title in them.
    Write(root / "templates/tile.json", R"({ "name": "Tile", "components": [
      { "type": "scr_button" }, { "type": "scr_levelButton" }, { "type": "BoxHitArea" } ],
      "children": [ { "name": "Picture", "components": [ { "type": "SpriteView" } ] },
                    { "name": "Name", "components": [ { "type": "TextLabel" } ] } ] })");
    Write(root / "templates/board.json", R"({ "name": "Board", "components": [
      { "type": "scr_DeckBoard", "tile": "templates/tile.json", "cellSize": [3, 2] } ] })");
    // Tiles too big for two rows in the 10 x 10 view: two a page, two pages.
    Write(root / "templates/page_button.json", R"({ "name": "PageButton", "components": [
      { "type": "scr_button" }, { "type": "BoxHitArea" } ] })");
    Write(root / "templates/paged_board.json", R"({ "name": "Board", "components": [
      { "type": "scr_DeckBoard", "tile": "templates/tile.json", "cellSize": [6, 6],
        "pagePrevious": "templates/page_button.json", "pageNext": "templates/page_button.json" } ] })");
    // Tiles and page buttons a finger can drag across without leaving them, and dots.
    Write(root / "templates/wide_tile.json", R"({ "name": "Tile", "components": [
      { "type": "scr_button" }, { "type": "scr_levelButton" }, { "type": "BoxHitArea", "size": [5, 5, 1] } ] })");
    Write(root / "templates/wide_page_button.json", R"({ "name": "PageButton", "components": [
      { "type": "scr_button" }, { "type": "BoxHitArea", "size": [2, 2, 1] } ] })");
    Write(root / "templates/dot.json", R"({ "name": "Dot", "components": [ { "type": "SpriteView" } ] })");
    // With cells of 7 x 7 the three decks go one to a page, so a page's number is also the index
    // of its tile. The swipe tests count on that.
    Write(root / "templates/swiped_board.json", R"({ "name": "Board", "components": [
      { "type": "scr_DeckBoard", "tile": "templates/wide_tile.json", "cellSize": [7, 7], "pageDot": "templates/dot.json",
        "pagePrevious": "templates/wide_page_button.json", "pageNext": "templates/wide_page_button.json" } ] })");
    // Three dots 5 units apart would take a row of 15 units, more than the 10 the view is wide, so
    // this board has to close its row up.
    Write(root / "templates/crowded_dots_board.json", R"({ "name": "Board", "components": [
      { "type": "scr_DeckBoard", "tile": "templates/wide_tile.json", "cellSize": [7, 7], "pageDot": "templates/dot.json",
        "dotSpacing": 5, "pagePrevious": "templates/wide_page_button.json",
        "pageNext": "templates/wide_page_button.json" } ] })");
    Write(root / "templates/board_without_tile.json",
          R"({ "name": "Board", "components": [ { "type": "scr_DeckBoard" } ] })");
    return true;
  }();
  (void)made;
  // Static because the function returns a reference to it; Path().string() alone would be a
  // temporary gone by then.
  static const std::string path = folder.Path().string();
  return path;
}

class DeckBoardTest : public EngineTest {
 protected:
  // The game's component types are registered before a template is loaded, because the JSON names
  // them by type.
  DeckBoardTest() : EngineTest(BoardAssets()) { RegisterGameComponents(engine().Registry()); }

  SceneObject& MakeBoard(const std::string& file) {
    SceneObject* board = engine().GetAssets().LoadTemplate(file);
    EXPECT_NE(board, nullptr);
    // The board stands at the origin, so the local positions of its children are also their world
    // positions.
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
  // An exact count: it also shows that not_a_deck got no tile and that a board of one page, with
  // no page button templates, adds no other children.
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
    // One flag covers clip and sprite, since a cover brings both and a deck without a cover has
    // neither. Such a deck still gets a title: its own name, as "attic" shows.
    EXPECT_EQ(static_cast<bool>(button->clip), expected[i].picture);
    const auto* picture = tile.FindChild("Picture")->GetComponent<SpriteView>();
    EXPECT_EQ(static_cast<bool>(picture->sprite), expected[i].picture);
    EXPECT_EQ(tile.FindChild("Name")->GetComponent<TextLabel>()->text, expected[i].title);
  }
  EXPECT_EQ(board.Children()[0]->FindChild("Picture")->GetComponent<SpriteView>()->sprite->path, "cards/red.png");
}

TEST_F(DeckBoardTest, TilesThatWouldShrinkTooFarGoOnPagesTurnedByItsPageButtons) {
  SceneObject& board = MakeBoard("templates/paged_board.json");
  scr_DeckBoard& deckBoard = *board.GetComponent<scr_DeckBoard>();
  EXPECT_EQ(deckBoard.Grid().pages, 2);
  EXPECT_EQ(deckBoard.Grid().perPage, 2);
  EXPECT_GE(deckBoard.Grid().scale, deckBoard.smallestScale);
  ASSERT_EQ(deckBoard.Tiles().size(), 3u);
  std::vector<scr_button*> pageButtons;
  // Tiles and page buttons are children of the same object, so the buttons have to be sorted out.
  // They come previous first, which the check of their x positions below confirms.
  for (SceneObject* child : board.Children())
    if (deckBoard.IsPageButton(*child)) pageButtons.push_back(child->GetComponent<scr_button>());
  ASSERT_EQ(pageButtons.size(), 2u) << "previous and next";
  // Names the active tiles in Tiles() order, each followed by a space, hence the trailing space in
  // the expected strings. Tiles of other pages remain in the list, merely inactive.
  const auto shown = [&] {
    std::string names;
    for (const auto& t : deckBoard.Tiles())
      if (t->ActiveSelf()) names += t->Name() + " ";
    return names;
  };
  EXPECT_EQ(shown(), "zoo apples ");
  // The page buttons keep their own size, inside the view, in the band under the tiles.
  const float tileBottom = deckBoard.Tiles()[0]->Position().y - 3 * deckBoard.Grid().scale;
  // Scale 1 shows that the buttons do not shrink with the grid. The half unit added or taken away
  // is half a button's size, and 5 is half the 10 x 10 view.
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
  // Raises the event directly, without a finger, so this tests the board's answer to its buttons
  // and not the touch handling. From page 0 of two, next gives 1, then 0 again, and previous gives
  // 1.
  next.ButtonPressedEvent.Raise(next);
  EXPECT_EQ(shown(), "attic ");
  next.ButtonPressedEvent.Raise(next);
  EXPECT_EQ(shown(), "zoo apples ") << "the last page wraps round to the first";
  previous.ButtonPressedEvent.Raise(previous);
  EXPECT_EQ(shown(), "attic ") << "and the first back to the last";

  // Once a deck is chosen the pages stay as they are.
  deckBoard.LockPaging();
  // The event is raised by hand even though the button is disabled, so the board itself must
  // ignore it, not just rely on the button taking no taps.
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
  // Set before the board is made, so that its first layout is already the upright one.
  engine().SetScreen(upright);
  SceneObject& board = MakeBoard("templates/board.json");
  const scr_DeckBoard& deckBoard = *board.GetComponent<scr_DeckBoard>();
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
  // No step is run between SetScreen and this check: the new layout must be in place as soon as
  // the screen has changed.
  EXPECT_EQ(deckBoard.Grid().columns, 2);
  for (const Vec3& at : places()) {
    // 1.5 and 1 are half a cell of 3 x 2 at full size, so each whole cell, not just its centre,
    // lies within the view of 20 x 10.
    EXPECT_LT(std::abs(at.x) + 1.5f, 10);
    EXPECT_LT(std::abs(at.y) + 1, 5);
  }
  EXPECT_NE(places(), uprightPlaces);

  // Compared for exact equality, so the layout must follow from the screen alone. One worked out
  // from the previous layout could drift a little with each turn of the phone.
  engine().SetScreen(upright);
  EXPECT_EQ(places(), uprightPlaces) << "back where they were";
}

// Swipes across a board of three pages, a tile each (zoo, apples, attic), under a
// camera that sees 10 x 10 units on a 1000 x 1000 screen, 100 pixels a unit: a tile
// is 4.2 units wide, so a drag of 150 pixels from its centre ends on it.
enum class From { Tile, SkyBesideTheTile, PreviousButton, NextButton };

// One gesture, made `times` times over on a board that starts at page 0, with the page and the
// presses expected once all are done.
struct SwipeCase {
  const char* name;
  From from;
  Vec2 by;  // pixels
  int times;
  float dpi;
  int page;            // shown afterwards
  const char* tapped;  // the one object a press went to, "" for none
};

// Sets up screen, camera and swiped board for one density, and offers drags in world positions and
// pixels. Page 0 holds zoo, 1 apples and 2 attic.
class DeckBoardSwipeTest : public DeckBoardTest, public ::testing::WithParamInterface<SwipeCase> {
 protected:
  // The screen and the camera come before the board, which lays itself out for the view it finds.
  // The step at the end lets the new objects start before the first drag.
  explicit DeckBoardSwipeTest(float dpi) {
    Screen square;
    square.Resize(1000, 1000);
    square.dpi = dpi;
    engine().SetScreen(square);
    SceneObject& eye = scene().CreateObject("camera");
    eye.SetPosition({0, 0, -100});
    eye.AddComponent<Camera>();
    board = MakeBoard("templates/swiped_board.json").GetComponent<scr_DeckBoard>();
    Step();
  }
  // For the parameterized tests. GetParam() can be used here because GoogleTest sets the parameter
  // before it constructs the fixture; a plain TEST_F has none and must pass a density to the other
  // constructor.
  DeckBoardSwipeTest() : DeckBoardSwipeTest(GetParam().dpi) {}

  // The script's times count from `now`, and `gestures` has to outlive the steps that play it.
  // Half a second covers the whole drag, so the finger is up again on return.
  void Drag(Vec3 from, Vec2 by) {
    const double now = engine().GetTime().realtimeSinceStartup;
    ScriptedGestures gestures(engine(), DragLines(*engine().MainCamera(), engine().GetScreen(), from, by, now));
    StepSeconds(0.5);
  }
  SceneObject& Tile(int i) { return *board->Tiles()[static_cast<std::size_t>(i)]; }
  SceneObject& PageButton(int i) {
    std::vector<SceneObject*> buttons;
    for (SceneObject* child : board->GetObject().Children())
      if (board->IsPageButton(*child)) buttons.push_back(child);
    return *buttons.at(static_cast<std::size_t>(i));
  }
  // Collects the presses since the test began, not since the last drag. Page buttons would be
  // listed too, so an empty string means that neither a tile nor a page button was pressed.
  std::string Tapped() const {
    std::string names;
    for (const TraceEvent& e : EventsNamed("button"))
      if (e["event"] == "pressed") names += (names.empty() ? "" : " ") + e["object"].get<std::string>();
    return names;
  }

  scr_DeckBoard* board = nullptr;
};

TEST_P(DeckBoardSwipeTest, TurnsThePageOrTaps) {
  const SwipeCase& c = GetParam();
  ASSERT_EQ(board->Grid().pages, 3);
  ASSERT_EQ(board->Grid().perPage, 1);
  for (int i = 0; i < c.times; ++i) {
    Vec3 from;
    switch (c.from) {
      // Asks for the page anew on each round: after a turn the former tile is inactive, and the
      // next drag has to begin on the one now shown.
      case From::Tile: from = Tile(board->Page()).Position(); break;
      // A tile reaches 2.1 units to either side of its centre, so this point is 1.4 units outside
      // its left edge.
      case From::SkyBesideTheTile: from = Tile(0).Position() + Vec3{-3.5f, 0, 0}; break;
      case From::PreviousButton: from = PageButton(0).Position(); break;
      case From::NextButton: from = PageButton(1).Position(); break;
    }
    Drag(from, c.by);
  }
  EXPECT_EQ(board->Page(), c.page);
  EXPECT_EQ(Tapped(), c.tapped);
  // Checks all three tiles, so a page left showing beside the new one fails as well.
  for (int page = 0; page < 3; ++page) EXPECT_EQ(Tile(page).ActiveSelf(), c.page == page) << page;
}

// Expected pages start from 0 and wrap at 3: one swipe right gives 2, three left give 1, 2, 0. For
// the two button cases the press would undo the swipe: right from next goes to 2, and a press of
// next on top would return to 0. The upward drag goes 60 pixels across, like the low density
// swipe, so its direction alone makes the difference.
INSTANTIATE_TEST_SUITE_P(
    Gestures, DeckBoardSwipeTest,
    ::testing::Values(
        // 150 pixels at 160 dpi: 24 mm, a swipe, and still on the tile it began on.
        SwipeCase{"left_from_a_tile_shows_the_next_page_and_taps_nothing", From::Tile, {-150, 0}, 1, 160, 1, ""},
        SwipeCase{"right_from_the_first_page_goes_round_to_the_last", From::Tile, {150, 0}, 1, 160, 2, ""},
        SwipeCase{"left_three_times_goes_past_the_last_page_to_the_first", From::Tile, {-150, 0}, 3, 160, 0, ""},
        SwipeCase{"from_the_sky_beside_the_tile", From::SkyBesideTheTile, {150, 0}, 1, 160, 2, ""},
        // The one drag of 60 pixels: 9.5 mm at 160 dpi, 3.2 mm at 480.
        SwipeCase{"sixty_pixels_at_a_low_density_is_a_swipe", From::Tile, {-60, 0}, 1, 160, 1, ""},
        SwipeCase{"sixty_pixels_at_a_high_density_stays_a_tap", From::Tile, {-60, 0}, 1, 480, 0, "zoo"},
        SwipeCase{"a_short_drag_stays_a_tap", From::Tile, {-25, 10}, 1, 160, 0, "zoo"},
        // Further up than across: no swipe of the pages, and a tap where it ends on the tile.
        SwipeCase{"a_drag_mostly_upwards_is_no_swipe", From::Tile, {-60, 150}, 1, 160, 0, "zoo"},
        // Both end on the button they began on, which must not turn the page as well.
        SwipeCase{"right_from_the_next_button_turns_back_once", From::NextButton, {80, 0}, 1, 160, 2, ""},
        SwipeCase{"left_from_the_previous_button_turns_on_once", From::PreviousButton, {-80, 0}, 1, 160, 1, ""}),
    CaseName{});

// The same board for tests without a parameter, at the default density.
class SwipedBoardTest : public DeckBoardSwipeTest {
 protected:
  SwipedBoardTest() : DeckBoardSwipeTest(Screen::kDefaultDpi) {}
};

TEST_F(SwipedBoardTest, ASwipeThatComesBackTurnsNothingAndTapsNothing) {
  const double now = engine().GetTime().realtimeSinceStartup;
  std::vector<std::string> out = DragLines(*engine().MainCamera(), engine().GetScreen(), Tile(0).Position(),
                                           {-150, 0}, now);
  // Begins where the way out ends: 150 pixels at 100 a unit are 1.5 units to the left.
  std::vector<std::string> back = DragLines(*engine().MainCamera(), engine().GetScreen(),
                                            Tile(0).Position() + Vec3{-1.5f, 0, 0}, {150, 0}, now, 0.25);
  {
    // Out 150 pixels, then back to where it began before the release.
    ScriptedGestures gestures(engine(), {out[0], out[1], out[2], back[1], back[2], back[3]});
    StepSeconds(0.6);
  }
  EXPECT_EQ(board->Page(), 0);
  EXPECT_EQ(Tapped(), "") << "released on the tile it began on, but it was a swipe by then";
  // A drag of no length is a tap. It shows that the swipe before it leaves nothing behind that
  // would swallow the next press.
  Drag(Tile(0).Position(), {0, 0});
  EXPECT_EQ(Tapped(), "zoo") << "the next tap is one as ever";
}

TEST_F(SwipedBoardTest, ABoardLockedByAPickTakesNoSwipe) {
  // Locks the board without a pick, so no deck is started. The same drag on an unlocked board
  // would show page 1.
  board->LockPaging();
  Drag(Tile(0).Position(), {-150, 0});
  EXPECT_EQ(board->Page(), 0);
  // Gives the dots time beyond the drag's own half second to shrink away; the scale must then be
  // exactly 0.
  StepSeconds(0.5);
  for (const Ref<SceneObject>& dot : board->PageDots()) EXPECT_EQ(dot->LocalScale().x, 0) << "the dots go";
}

TEST_F(SwipedBoardTest, TheDotsStandInARowBetweenThePageButtonsAndCloseUpWhenTheyWouldNotFit) {
  // Gives the spacing back through `gap` because ASSERT_EQ needs a function returning void. A
  // failed assertion leaves just this lambda, so the callers check HasFatalFailure() before they
  // use the gap.
  const auto row = [](const scr_DeckBoard& shown, const SceneObject& previous, const SceneObject& next, float& gap) {
    const std::vector<Ref<SceneObject>>& dots = shown.PageDots();
    ASSERT_EQ(dots.size(), 3u);
    gap = dots[1]->Position().x - dots[0]->Position().x;
    EXPECT_NEAR(dots[2]->Position().x - dots[1]->Position().x, gap, 1e-4) << "evenly spaced";
    EXPECT_NEAR(dots[1]->Position().x, (previous.Position().x + next.Position().x) / 2, 1e-4) << "centred";
    // Half the page band (2 units) either side of a button's centre is the button's.
    EXPECT_GT(dots[0]->Position().x - gap / 2, previous.Position().x + 1 - 1e-4);
    EXPECT_LT(dots[2]->Position().x + gap / 2, next.Position().x - 1 + 1e-4);
    EXPECT_GT(dots[0]->WorldScale().x, dots[1]->WorldScale().x) << "the shown page's dot is the larger";
  };
  float roomy = 0;
  row(*board, PageButton(0), PageButton(1), roomy);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_NEAR(roomy, board->dotSpacing, 1e-4) << "the authored spacing where it fits";

  // A second board in the same scene. PageButton() looks at the fixture's own board, so the
  // buttons of this one are gathered by hand.
  SceneObject& crowded = MakeBoard("templates/crowded_dots_board.json");
  scr_DeckBoard& crowdedBoard = *crowded.GetComponent<scr_DeckBoard>();
  std::vector<SceneObject*> buttons;
  for (SceneObject* child : crowded.Children())
    if (crowdedBoard.IsPageButton(*child)) buttons.push_back(child);
  ASSERT_EQ(buttons.size(), 2u);
  float squeezed = 0;
  row(crowdedBoard, *buttons[0], *buttons[1], squeezed);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_LT(squeezed, crowdedBoard.dotSpacing);
  // Compares the middle dots, as both boards show page 0 and its dot is drawn larger. Size must
  // follow spacing: a row closed up from 5 units to 2 would have its dots at 0.4 of the size on
  // the roomy board.
  EXPECT_NEAR(crowdedBoard.PageDots()[1]->WorldScale().x / board->PageDots()[1]->WorldScale().x,
              squeezed / crowdedBoard.dotSpacing, 1e-4)
      << "the dots shrink as the row closes up";
}

// A missing tile is reported in the log rather than ending the load: the board object still
// exists, just without children.
TEST_F(DeckBoardTest, ABoardWithoutATileTemplateSaysSoAndStaysEmpty) {
  const SceneObject& board = MakeBoard("templates/board_without_tile.json");
  EXPECT_TRUE(board.Children().empty());
  EXPECT_TRUE(Logged(LogLevel::Error, "has no tile"));
}

// Names come without folder or extension and in alphabetical order. not_a_deck is among them, so
// telling decks from other templates is left to the board, while files under templates/ are not
// listed.
TEST_F(DeckBoardTest, TheResourceFolderListsEveryTemplateByPlainName) {
  EXPECT_EQ(engine().GetAssets().ResourceNames(),
            (std::vector<std::string>{"apples", "attic", "not_a_deck", "zoo"}));
}

}  // namespace
}  // namespace kc::test
