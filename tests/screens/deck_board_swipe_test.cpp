// The shipped category board on an upright phone, where its fifteen decks go on two
// pages: a row of dots shows the page, a swipe from a deck's tile turns it and picks
// no deck, while a swipe on the settings overlay in front of the board turns
// nothing. Held sideways, the board has one page and no dots. (How a swipe turns
// and when a drag stays a tap: deck_board_test.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_registry.h"
#include "cards/selected_deck_key.h"
#include "platform/assets/assets.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/store/stored_settings.h"
#include "screens/DeckBoard.h"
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

  DeckBoard& Board() { return *scene().FindComponent<DeckBoard>(); }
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
