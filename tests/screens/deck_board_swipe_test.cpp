// The shipped category board on an upright phone, where its fifteen decks go on two
// pages: a row of dots shows the page, a swipe from a deck's tile turns it and picks
// no deck, while a swipe on the settings overlay in front of the board turns
// nothing, and one from a decoration behind the board (the sunflower, the sun) turns
// it. Held sideways, the board has one page and no dots. At every screenshot size
// the grid stands in the middle of the room right of the sunflower, the dots clear
// of every decoration, and a tablet shows no fewer decks a page than a phone. (How
// a swipe turns and when a drag stays a tap: deck_board_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/game_registry.h"
#include "cards/selected_deck_key.h"
#include "platform/assets/assets.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/store/stored_settings.h"
#include "screens/scr_DeckBoard.h"
#include "platform/assets/png_picture.h"
#include "support/case_name.h"
#include "support/deck_media_fixture.h"
#include "support/engine_fixture.h"
#include "support/scripted_gestures.h"

namespace kc::test {
namespace {

class BoardSwipeTest : public EngineTest {
 protected:
  explicit BoardSwipeTest(int width = 1080, int height = 1920) : EngineTest(KC_ASSETS_DIR) {
    RegisterGameComponents(engine().Registry());
    Screen phone;
    phone.Resize(width, height);
    engine().SetScreen(phone);
    EXPECT_TRUE(engine().GetAssets().LoadScene("main"));
    // The start button takes taps once it has grown in; the board's tiles 1.3 s
    // after the board has come.
    Play({"6 tap-object btnStart"}, 11);
  }

  // Runs `lines` of a script, their times from the start of the run, until `until`.
  void Play(const std::vector<std::string>& lines, double until) {
    ScriptedGestures gestures(engine(), lines);
    StepSeconds(until - engine().GetTime().realtimeSinceStartup);
  }
  void Drag(Vec3 from, Vec2 by) {
    const double now = engine().GetTime().realtimeSinceStartup;
    Play(DragLines(*engine().MainCamera(), engine().GetScreen(), from, by, now), now + 0.6);
  }

  scr_DeckBoard& Board() { return *scene().FindComponent<scr_DeckBoard>(); }
  SceneObject& Tile(const std::string& name) {
    for (const Ref<SceneObject>& tile : Board().Tiles())
      if (tile->Name() == name) return *tile;
    ADD_FAILURE() << "no tile " << name;
    return *Board().Tiles().front();
  }
  // The page buttons, previous first.
  std::vector<SceneObject*> PageButtons() {
    std::vector<SceneObject*> buttons;
    for (SceneObject* child : Board().GetObject().Children())
      if (Board().IsPageButton(*child)) buttons.push_back(child);
    return buttons;
  }
  std::string Picked() { return engine().Store().GetString(kSelectedDeckKey); }
};

TEST_F(BoardSwipeTest, TheDotsShowWhichPageIsShownAndASwipeTurnsIt) {
  const std::vector<Ref<SceneObject>>& dots = Board().PageDots();
  ASSERT_EQ(dots.size(), 2u) << "one a page";
  const std::vector<SceneObject*> buttons = PageButtons();
  const Camera& camera = *engine().MainCamera();
  const auto shownDot = [&] {
    int shown = -1;
    for (std::size_t i = 0; i < dots.size(); ++i)
      if (dots[i]->GetComponent<SpriteView>()->color == Board().shownDotColor) {
        EXPECT_EQ(shown, -1) << "one dot stands out";
        shown = static_cast<int>(i);
      }
    return shown;
  };
  for (const Ref<SceneObject>& dot : dots) {
    EXPECT_TRUE(dot->ActiveInHierarchy());
    // In a row between the page buttons, at their height, in view.
    EXPECT_GT(dot->Position().x, buttons[0]->Position().x + 0.5f);
    EXPECT_LT(dot->Position().x, buttons[1]->Position().x - 0.5f);
    EXPECT_NEAR(dot->Position().y, buttons[0]->Position().y, 1e-3);
    const Vec2 seen = camera.WorldToViewport(dot->Position());
    EXPECT_GT(seen.y, 0);
    EXPECT_LT(seen.y, 1);
  }
  EXPECT_LT(dots[0]->Position().x, dots[1]->Position().x);
  EXPECT_EQ(shownDot(), 0);
  EXPECT_GT(dots[0]->WorldScale().x, dots[1]->WorldScale().x) << "the shown page's dot is the larger";

  Drag(Tile("animals").Position(), {-100, 0});
  EXPECT_EQ(Board().Page(), 1);
  EXPECT_EQ(Picked(), "") << "a swipe from a tile picks no deck";
  EXPECT_EQ(shownDot(), 1);
  EXPECT_GT(dots[1]->WorldScale().x, dots[0]->WorldScale().x);

  // A deck chosen: the dots go with the page buttons.
  Drag(Tile("body").Position(), {0, 0});
  ASSERT_EQ(Picked(), "body");
  StepSeconds(0.5);
  for (const Ref<SceneObject>& dot : dots) EXPECT_EQ(dot->LocalScale().x, 0);
}

TEST_F(BoardSwipeTest, ASwipeOnTheSettingsOverlayInFrontOfTheBoardTurnsNoPage) {
  Play({std::to_string(engine().GetTime().realtimeSinceStartup + 0.1) + " tap-object settingsButton"},
       engine().GetTime().realtimeSinceStartup + 2);
  ASSERT_NE(scene().Find("SettingsOverlay"), nullptr) << "the overlay is open";
  Drag(Tile("animals").Position(), {-100, 0});
  EXPECT_EQ(Board().Page(), 0);
  EXPECT_EQ(Picked(), "");
}

struct DecorationCase {
  const char* name;
  const char* object;  // the decoration's scene object, or null for a point of the view
  Vec2 viewport;       // where the press begins otherwise (0..1, origin lower left)
};

class BoardDecorationSwipeTest : public BoardSwipeTest, public ::testing::WithParamInterface<DecorationCase> {};

TEST_P(BoardDecorationSwipeTest, ASwipeThatBeginsOnADecorationTurnsThePage) {
  const Camera& camera = *engine().MainCamera();
  Vec3 from;
  if (GetParam().object) {
    SceneObject* decoration = scene().Find(GetParam().object);
    ASSERT_NE(decoration, nullptr);
    from = decoration->Position();
  } else {
    from = camera.ViewportToWorld(GetParam().viewport.x, GetParam().viewport.y);
  }
  Drag(from, {-100, 0});
  EXPECT_EQ(Board().Page(), 1);
  Drag(from, {100, 0});
  EXPECT_EQ(Board().Page(), 0);
  EXPECT_EQ(Picked(), "");
}

INSTANTIATE_TEST_SUITE_P(Decorations, BoardDecorationSwipeTest,
                         ::testing::Values(DecorationCase{"Sunflower", "Sunflower", {}},
                                           DecorationCase{"Sun", nullptr, {0.15f, 0.9f}}),
                         CaseName{});

// The seven sizes of the screenshots, with their safe areas.
struct ScreenCase {
  const char* name;
  int width, height;
  PixelRect safe;
};

const ScreenCase kScreenshotSizes[] = {
    {"Phone320x480", 320, 480, {0, 0, 320, 480}},
    {"Phone1080x1920", 1080, 1920, {0, 0, 1080, 1920}},
    {"NotchedPhone1170x2532", 1170, 2532, {0, 0, 1170, 2412}},
    {"Tablet1536x2048", 1536, 2048, {0, 0, 1536, 2048}},
    {"TabletSideways2048x1536", 2048, 1536, {0, 0, 2048, 1536}},
    {"PhoneSideways1920x1080", 1920, 1080, {0, 0, 1920, 1080}},
    {"NotchedPhoneSideways2532x1170", 2532, 1170, {132, 0, 2268, 1170}},
};

class BoardScreensTest : public BoardSwipeTest, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  void SetUp() override { Show(GetParam()); }
  void Show(const ScreenCase& size) {
    Screen screen;
    screen.Resize(size.width, size.height);
    screen.safeArea = size.safe;
    engine().SetScreen(screen);
    Step();
  }
  struct Box {
    float left, bottom, right, top;
  };
  // A sprite's box in the world.
  static Box Bounds(const SceneObject& object) {
    const SpriteView* view = object.GetComponent<SpriteView>();
    const Vec2 size = view && view->sprite ? view->sprite->SizeInUnits() : Vec2{};
    const Vec2 pivot = view && view->sprite ? view->sprite->pivot : Vec2{0.5f, 0.5f};
    const Vec3 at = object.Position(), scale = object.WorldScale();
    const float w = size.x * std::fabs(scale.x), h = size.y * std::fabs(scale.y);
    return {at.x - w * pivot.x, at.y - h * pivot.y, at.x + w * (1 - pivot.x), at.y + h * (1 - pivot.y)};
  }
};

TEST_P(BoardScreensTest, TheGridStandsInTheMiddleOfTheRoomRightOfTheSunflower) {
  const SceneObject* sunflower = scene().Find("Sunflower");
  ASSERT_NE(sunflower, nullptr);
  const Box flower = Bounds(*sunflower);
  const scr_DeckBoard& board = Board();
  float left = 1e9f, right = -1e9f;
  const float half = board.cellSize.x * board.Grid().scale / 2;
  for (const Ref<SceneObject>& tile : board.Tiles())
    if (tile->ActiveSelf()) {
      left = std::min(left, tile->Position().x - half);
      right = std::max(right, tile->Position().x + half);
    }
  const Camera& camera = *engine().MainCamera();
  const PixelRect& safe = GetParam().safe;
  const float safeRight =
      camera.ViewportToWorld(static_cast<float>(safe.x + safe.width) / static_cast<float>(GetParam().width), 0).x;
  const float gapLeft = left - flower.right, gapRight = safeRight - right;
  EXPECT_NEAR(gapLeft, gapRight, 0.02f) << "from the sunflower " << gapLeft << ", to the edge " << gapRight;
  EXPECT_GE(gapLeft, board.margin - 0.02f) << "clear of the sunflower";
}

TEST_P(BoardScreensTest, ThePageDotsAreClearOfEveryDecoration) {
  const scr_DeckBoard& board = Board();
  if (board.Grid().pages == 1) {
    for (const Ref<SceneObject>& dot : board.PageDots()) EXPECT_FALSE(dot->ActiveInHierarchy());
    return;
  }
  // The decorations in the scene: none overlaps a dot.
  const auto overlap = [](const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
  };
  for (const char* name : {"Sunflower", "HiddenRedWumble", "HiddenShip"}) {
    const SceneObject* decoration = scene().Find(name);
    ASSERT_NE(decoration, nullptr) << name;
    for (const Ref<SceneObject>& dot : board.PageDots())
      EXPECT_FALSE(overlap(Bounds(*decoration), Bounds(*dot))) << name;
  }
  // The flowers drawn in the scenery: around each dot, for half a dot's spacing
  // beyond it, the picture shows only sky and hill, whose green (or blue) is
  // always above its red, where a flower's yellow, pink or white is not.
  const SceneObject* scenery = scene().Find("Scenery");
  ASSERT_NE(scenery, nullptr);
  const SpriteView* view = scenery->GetComponent<SpriteView>();
  ASSERT_TRUE(view && view->sprite);
  RgbaPicture picture;
  std::string error;
  ASSERT_TRUE(DecodePng(ReadBytes(std::string(KC_ASSETS_DIR) + "/pictures/scenery.png"), picture, error)) << error;
  const Vec3 at = scenery->Position(), scale = scenery->WorldScale();
  const Vec2 size = view->sprite->SizeInUnits(), pivot = view->sprite->pivot;
  for (const Ref<SceneObject>& dot : board.PageDots()) {
    const Box box = Bounds(*dot);
    const float reach = (box.right - box.left) / 2 + board.dotSpacing / 2;
    const Vec3 centre = dot->Position();
    for (float dy = -reach; dy <= reach; dy += reach / 8)
      for (float dx = -reach; dx <= reach; dx += reach / 8) {
        const float u = (centre.x + dx - at.x) / (size.x * scale.x) + pivot.x;
        const float v = (centre.y + dy - at.y) / (size.y * scale.y) + pivot.y;
        const int px = std::clamp(static_cast<int>(u * picture.width), 0, picture.width - 1);
        const int py = std::clamp(static_cast<int>((1 - v) * picture.height), 0, picture.height - 1);
        const std::uint8_t* rgba = picture.pixels.get() + (py * picture.width + px) * 4;
        ASSERT_LT(rgba[0], rgba[1]) << "a flower of the scenery at picture pixel (" << px << ", " << py
                                    << ") beside dot " << centre.x << ", " << centre.y;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(ScreenshotSizes, BoardScreensTest, ::testing::ValuesIn(kScreenshotSizes), CaseName{});

TEST_F(BoardSwipeTest, ATabletShowsNoFewerDecksAPageThanAPhone) {
  const auto perPage = [&](const ScreenCase& size) {
    Screen screen;
    screen.Resize(size.width, size.height);
    screen.safeArea = size.safe;
    engine().SetScreen(screen);
    Step();
    return Board().Grid().perPage;
  };
  const int tablet = perPage(kScreenshotSizes[3]), tabletSideways = perPage(kScreenshotSizes[4]);
  for (const ScreenCase& phone : kScreenshotSizes) {
    const bool upright = phone.height > phone.width;
    if (std::string(phone.name).rfind("Tablet", 0) == 0) continue;
    EXPECT_GE(upright ? tablet : tabletSideways, perPage(phone)) << phone.name;
  }
}

// A phone held sideways shows every deck at once.
class BoardSidewaysTest : public BoardSwipeTest {
 protected:
  BoardSidewaysTest() : BoardSwipeTest(1920, 1080) {}
};

TEST_F(BoardSidewaysTest, ABoardOfOnePageShowsNoDotsAndTurnsNoPage) {
  ASSERT_EQ(Board().Grid().pages, 1);
  for (const Ref<SceneObject>& dot : Board().PageDots()) EXPECT_FALSE(dot->ActiveInHierarchy());
  Drag(Tile("animals").Position(), {-100, 0});
  EXPECT_EQ(Board().Page(), 0);
  for (const Ref<SceneObject>& tile : Board().Tiles()) EXPECT_TRUE(tile->ActiveSelf()) << tile->Name();
}

}  // namespace
}  // namespace kc::test
