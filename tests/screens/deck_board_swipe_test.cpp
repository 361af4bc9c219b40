// Swiping the shipped category board on an upright phone, where its fifteen decks
// go on two pages: a sideways swipe turns the page as the page buttons do, wherever
// on the board it begins, and never picks a deck or presses a page button; a short
// drag is still a tap; the distance is the finger's, in millimetres at the
// screen's density. The page dots show the page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/game_registry.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "cards/selected_deck_key.h"
#include "platform/assets/assets.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/store/stored_settings.h"
#include "screens/DeckBoard.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"

namespace kc::test {
namespace {

class BoardSwipeTest : public EngineTest {
 protected:
  explicit BoardSwipeTest(float dpi = Screen::kDefaultDpi, int width = 1080, int height = 1920)
      : EngineTest(KC_ASSETS_DIR) {
    RegisterGameComponents(engine().Registry());
    Screen phone;
    phone.Resize(width, height);
    phone.dpi = dpi;
    engine().SetScreen(phone);
    EXPECT_TRUE(engine().GetAssets().LoadScene("main"));
    // The start button takes taps once it has grown in; the board's tiles 1.3 s
    // after the board has come.
    Play({"6 tap-object btnStart"}, 11);
  }

  // Runs `lines` of a script, their times from the start of the run, until `until`.
  void Play(const std::vector<std::string>& lines, double until) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    app::ScriptParseResult parsed = app::ParseInputScript(text, "swipe.txt");
    auto* events = std::get_if<std::vector<app::ScriptEvent>>(&parsed);
    ASSERT_NE(events, nullptr) << std::get<app::ScriptError>(parsed).message;
    app::ScriptedInput input(*events);
    app::ScriptedInput::Action action = app::ScriptedInput::Action::None;
    input.AttachTo(engine(), action);
    StepSeconds(until - engine().GetTime().realtimeSinceStartup);
    engine().SetInputSource(nullptr);
  }

  // A press at `from` (world) that moves by `by` pixels in two steps and is lifted
  // there, a tenth of a second in all.
  void Drag(Vec3 from, Vec2 by) {
    const Camera& camera = *engine().MainCamera();
    const Screen& screen = engine().GetScreen();
    const Vec2 start = camera.WorldToViewport(from);
    const auto at = [&](float share) {
      char point[64];
      std::snprintf(point, sizeof point, "%.6f %.6f", start.x + share * by.x / static_cast<float>(screen.width),
                    start.y + share * by.y / static_cast<float>(screen.height));
      return std::string(point);
    };
    const double now = engine().GetTime().realtimeSinceStartup;
    const auto when = [&](double after) { return std::to_string(now + after) + " "; };
    Play({when(0.05) + "down " + at(0), when(0.1) + "move " + at(0.5), when(0.15) + "move " + at(1),
          when(0.2) + "up " + at(1)},
         now + 0.6);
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

enum class From { Tile, SkyBetweenTiles, PreviousButton, NextButton };

struct SwipeCase {
  const char* name;
  From from;
  Vec2 by;  // pixels
  int times;
  float dpi;
  int page;            // shown afterwards
  const char* picked;  // the deck a tap chose, "" for none
};

class BoardSwipeCaseTest : public BoardSwipeTest, public ::testing::WithParamInterface<SwipeCase> {
 protected:
  BoardSwipeCaseTest() : BoardSwipeTest(GetParam().dpi) {}
};

TEST_P(BoardSwipeCaseTest, TurnsThePageOrTaps) {
  const SwipeCase& c = GetParam();
  ASSERT_EQ(Board().Grid().pages, 2) << "fifteen decks, eight a page";
  ASSERT_EQ(Board().Page(), 0);
  ASSERT_EQ(PageButtons().size(), 2u);
  for (int i = 0; i < c.times; ++i) {
    Vec3 from;
    switch (c.from) {
      case From::Tile: from = Tile(Board().Page() == 0 ? "animals" : "body").Position(); break;
      case From::SkyBetweenTiles: {
        const Vec3 left = Tile("animals").Position(), right = Tile("counting").Position();
        from = {(left.x + right.x) / 2, left.y, left.z};
        break;
      }
      case From::PreviousButton: from = PageButtons()[0]->Position(); break;
      case From::NextButton: from = PageButtons()[1]->Position(); break;
    }
    Drag(from, c.by);
  }
  EXPECT_EQ(Board().Page(), c.page);
  EXPECT_EQ(Picked(), c.picked);
  EXPECT_EQ(Tile("animals").ActiveSelf(), c.page == 0) << "the first page's tiles show only on it";
  EXPECT_EQ(Tile("body").ActiveSelf(), c.page == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, BoardSwipeCaseTest,
    ::testing::Values(
        // 100 pixels at 160 dpi: 16 mm, a swipe.
        SwipeCase{"left_from_a_tile_shows_the_next_page_and_picks_nothing", From::Tile, {-100, 0}, 1, 160, 1, ""},
        SwipeCase{"right_from_the_first_page_goes_round_to_the_last", From::Tile, {100, 0}, 1, 160, 1, ""},
        SwipeCase{"left_twice_goes_past_the_last_page_to_the_first", From::Tile, {-100, 0}, 2, 160, 0, ""},
        SwipeCase{"from_the_sky_between_the_tiles", From::SkyBetweenTiles, {-100, 0}, 1, 160, 1, ""},
        // The one drag of 60 pixels: 9.5 mm at 160 dpi, 3.2 mm at 480.
        SwipeCase{"sixty_pixels_at_a_low_density_is_a_swipe", From::Tile, {-60, 0}, 1, 160, 1, ""},
        SwipeCase{"sixty_pixels_at_a_high_density_stays_a_tap", From::Tile, {-60, 0}, 1, 480, 0, "animals"},
        SwipeCase{"a_short_drag_stays_a_tap", From::Tile, {-25, 10}, 1, 160, 0, "animals"},
        // Further up than across: not a page's swipe (and off the tile, so no tap).
        SwipeCase{"a_drag_mostly_upwards_turns_nothing", From::Tile, {-60, 300}, 1, 160, 0, ""},
        // Both end over the button they began on, which must not turn the page as well.
        SwipeCase{"right_from_the_next_button_turns_back_once", From::NextButton, {80, 0}, 1, 160, 1, ""},
        SwipeCase{"left_from_the_previous_button_turns_on_once", From::PreviousButton, {-80, 0}, 1, 160, 1, ""}),
    CaseName{});

TEST_F(BoardSwipeTest, ASwipeThatComesBackTurnsNothingAndTapsNothing) {
  const Vec3 from = Tile("animals").Position();
  const Camera& camera = *engine().MainCamera();
  const Vec2 start = camera.WorldToViewport(from);
  const double now = engine().GetTime().realtimeSinceStartup;
  const auto line = [&](double after, const char* kind, float dx) {
    return std::to_string(now + after) + " " + kind + " " + std::to_string(start.x + dx / 1080) + " " +
           std::to_string(start.y);
  };
  Play({line(0.05, "down", 0), line(0.1, "move", -120), line(0.2, "move", 0), line(0.25, "up", 0)}, now + 0.6);
  EXPECT_EQ(Board().Page(), 0);
  EXPECT_EQ(Picked(), "") << "released on the tile it began on, but it was a swipe by then";
  Drag(from, {0, 0});
  EXPECT_EQ(Picked(), "animals") << "the next tap picks as ever";
}

TEST_F(BoardSwipeTest, TheDotsShowWhichPageIsShown) {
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
  BoardSidewaysTest() : BoardSwipeTest(Screen::kDefaultDpi, 1920, 1080) {}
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
