// Every screen fits every screen: the shipped game on the headless engine, its
// screen turned to each of seven devices and to 9:21 and 21:9 in the middle of each screen (the start
// screen's entrance, the board's drop-in, a card sliding in, the settings overlay
// dropping in). Once the screen has settled, every control it shows lies inside
// the safe area, is at least 9 mm across at the device's density, and overlaps no
// other control nor the card. A round trip to the other orientation and back puts
// every control back where it was. The board's decorations stand in view beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/game_registry.h"
#include "cards/scr_gameHandler.h"
#include "platform/core/engine.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/render/text_label.h"
#include "platform/tween/tweens.h"
#include "screens/scr_screenCategorySelection.h"
#include "screens/scr_screenGame.h"
#include "screens/scr_screenStart.h"
#include "settings/scr_SettingsButton.h"
#include "settings/scr_SettingsPrompt.h"
#include "support/engine_fixture.h"
#include "ui/scr_button.h"

namespace {

using kc::PixelRect;
using kc::Screen;
using kc::SceneObject;
using kc::Vec2;
using kc::Vec3;

constexpr float kSmallestTapMillimetres = 9;
// Boxes that share no more than this much are side by side, not overlapping.
constexpr float kTouching = 1e-3f;
constexpr float kShipHalfWidth = 0.64f;  // 256 pixels at 200 a unit

struct Device {
  const char* name;
  int width, height;
  PixelRect safeArea;
  float dpi;
};
void PrintTo(const Device& d, std::ostream* os) { *os << d.name; }

Screen ScreenOf(const Device& d) {
  Screen s;
  s.Resize(d.width, d.height);
  s.safeArea = d.safeArea;
  s.dpi = d.dpi;
  return s;
}

// The same device held the other way, without its notch.
Screen Turned(const Device& d) {
  Screen s;
  s.Resize(d.height, d.width);
  s.dpi = d.dpi;
  return s;
}

struct Box {
  Vec2 low, high;
  float Width() const { return high.x - low.x; }
  float Height() const { return high.y - low.y; }
  bool Overlaps(const Box& o) const {
    return std::min(high.x, o.high.x) - std::max(low.x, o.low.x) > kTouching &&
           std::min(high.y, o.high.y) - std::max(low.y, o.low.y) > kTouching;
  }
};

std::string Text(const Box& b) {
  return "(" + std::to_string(b.low.x) + ", " + std::to_string(b.low.y) + ")..(" + std::to_string(b.high.x) + ", " +
         std::to_string(b.high.y) + ")";
}

Box WorldBox(const kc::BoxHitArea& area) {
  const SceneObject& object = area.GetObject();
  const Vec3 at = object.Position();
  const Vec3 scale = object.WorldScale();
  const Vec2 centre{at.x + area.Center().x * scale.x, at.y + area.Center().y * scale.y};
  const Vec2 half{std::abs(area.Size().x * scale.x) / 2, std::abs(area.Size().y * scale.y) / 2};
  return {{centre.x - half.x, centre.y - half.y}, {centre.x + half.x, centre.y + half.y}};
}

// Where a sprite is drawn, from its picture's size and pivot.
Box SpriteBox(const SceneObject& object) {
  const auto* view = object.GetComponent<kc::SpriteView>();
  if (!view || !view->sprite) return {};
  const kc::Sprite& sprite = *view->sprite;
  const Vec3 at = object.Position();
  const Vec3 scale = object.WorldScale();
  const Vec2 size{sprite.SizeInUnits().x * std::abs(scale.x), sprite.SizeInUnits().y * std::abs(scale.y)};
  const Vec2 low{at.x - sprite.pivot.x * size.x, at.y - sprite.pivot.y * size.y};
  return {low, {low.x + size.x, low.y + size.y}};
}

struct Control {
  std::string name;
  Box box;
};

class ScreenFitTest : public kc::test::EngineTest, public ::testing::WithParamInterface<Device> {
 protected:
  ScreenFitTest() : EngineTest(KC_ASSETS_DIR) {
    kc::RegisterGameComponents(engine().Registry());
    engine().SetScreen(Turned(GetParam()));
    EXPECT_TRUE(engine().LoadFirstScene("main"));
  }

  kc::Camera& Camera() { return *engine().MainCamera(); }

  void StepUntil(const std::function<bool()>& ready, const char* what, double most = 15) {
    const double until = engine().GetTime().time + most;
    while (!ready() && engine().GetTime().time < until) Step();
    ASSERT_TRUE(ready()) << what << " within " << most << " s";
  }

  void Tap(const SceneObject& object) {
    const auto* area = object.GetComponent<kc::BoxHitArea>();
    ASSERT_NE(area, nullptr) << object.Name();
    const Vec2 at = Camera().WorldToScreen(area->WorldCenter());
    engine().QueuePointerEvent({kc::PointerEvent::Kind::Down, at});
    Step();
    engine().QueuePointerEvent({kc::PointerEvent::Kind::Up, at});
    Step();
  }

  // Visible buttons on active objects, under `within` when given.
  std::vector<Control> Controls(const SceneObject* within = nullptr) {
    std::vector<Control> found;
    scene().ForEachComponent([&](kc::Component& c) {
      auto* button = dynamic_cast<scr_button*>(&c);
      if (!button) return;
      const SceneObject& object = button->GetObject();
      if (object.IsTemplate() || !object.ActiveInHierarchy()) return;
      if (within && &object != within && !object.IsDescendantOf(*within)) return;
      const auto* area = object.GetComponent<kc::BoxHitArea>();
      if (!area || std::abs(object.WorldScale().x) < 0.01f) return;
      found.push_back({object.Name(), WorldBox(*area)});
    });
    return found;
  }

  Box SafeAreaInWorld() {
    const Screen& s = engine().GetScreen();
    const Vec3 low = Camera().ViewportToWorld(static_cast<float>(s.safeArea.x) / s.width,
                                              static_cast<float>(s.safeArea.y) / s.height);
    const Vec3 high = Camera().ViewportToWorld(static_cast<float>(s.safeArea.x + s.safeArea.width) / s.width,
                                               static_cast<float>(s.safeArea.y + s.safeArea.height) / s.height);
    return {{low.x, low.y}, {high.x, high.y}};
  }

  float SmallestTapInWorld() {
    const Screen& s = engine().GetScreen();
    const float worldPerPixel = 2 * Camera().orthographicSize / static_cast<float>(s.height);
    return s.MillimetresToPixels(kSmallestTapMillimetres) * worldPerPixel;
  }

  void ExpectFits(const std::vector<Control>& controls, const char* where, const std::vector<Control>& others = {}) {
    SCOPED_TRACE(where);
    EXPECT_FALSE(controls.empty());
    const Box safe = SafeAreaInWorld();
    const float smallest = SmallestTapInWorld();
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const Control& c = controls[i];
      SCOPED_TRACE(c.name + " at " + Text(c.box));
      EXPECT_GE(c.box.low.x, safe.low.x - kTouching);
      EXPECT_GE(c.box.low.y, safe.low.y - kTouching);
      EXPECT_LE(c.box.high.x, safe.high.x + kTouching);
      EXPECT_LE(c.box.high.y, safe.high.y + kTouching);
      EXPECT_GE(std::min(c.box.Width(), c.box.Height()), smallest) << "smaller than 9 mm";
      for (std::size_t j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(c.box.Overlaps(controls[j].box)) << "overlaps " << controls[j].name << " at "
                                                      << Text(controls[j].box);
      for (const Control& o : others)
        EXPECT_FALSE(c.box.Overlaps(o.box)) << "overlaps " << o.name << " at " << Text(o.box);
    }
  }

  // Where each control is, to compare after a round trip.
  std::vector<std::string> Places(const std::vector<Control>& controls) {
    std::vector<std::string> places;
    for (const Control& c : controls) places.push_back(c.name + " " + Text(c.box));
    std::sort(places.begin(), places.end());
    return places;
  }

  void TurnAndBack() {
    engine().SetScreen(Turned(GetParam()));
    Step();
    engine().SetScreen(ScreenOf(GetParam()));
    Step();
  }

  SceneObject* Active(const char* name) {
    SceneObject* found = scene().Find(name);
    return found && found->ActiveInHierarchy() ? found : nullptr;
  }
};

TEST_P(ScreenFitTest, EveryScreenFitsAfterTheScreenChangesInTheMiddleOfIt) {
  // The start screen, turned while its title grows in.
  StepSeconds(1);
  engine().SetScreen(ScreenOf(GetParam()));
  SceneObject* start = nullptr;
  auto* startScreen = scene().FindComponent<scr_screenStart>();
  ASSERT_NE(startScreen, nullptr);
  StepUntil([&] { return startScreen->transitionDone; }, "start button");
  start = Active("btnStart");
  ASSERT_NE(start, nullptr);
  ExpectFits(Controls(), "start");

  // The board, turned while its tiles drop in.
  engine().SetScreen(Turned(GetParam()));
  Tap(*start);
  StepUntil([&] { return scene().FindComponent<scr_screenCategorySelection>() != nullptr; }, "category screen");
  StepSeconds(0.7);
  engine().SetScreen(ScreenOf(GetParam()));
  auto* category = scene().FindComponent<scr_screenCategorySelection>();
  StepUntil([&] { return !category->isTransitioning; }, "board");
  // The tiles drop in one after another, so the last of a full board springs out
  // after the board already takes taps.
  StepUntil(
      [&] {
        for (const auto& button : category->instancedButtons)
          if (button && engine().GetTweens().IsTweening(button->GetObject())) return false;
        return true;
      },
      "the last tile's spring");
  const std::vector<Control> board = Controls();
  ExpectFits(board, "board");
  // The hidden ship waits out of sight beside even the widest view until it flies.
  const SceneObject* ship = scene().Find("HiddenShip");
  ASSERT_NE(ship, nullptr);
  EXPECT_GT(std::abs(ship->Position().x - Camera().GetObject().Position().x) - kShipHalfWidth, Camera().HalfWidth());
  // The sunflower and the creature behind it stand beside the board, in view.
  const Box safe = SafeAreaInWorld();
  for (const char* name : {"Sunflower", "HiddenRedWumble"}) {
    SCOPED_TRACE(name);
    const SceneObject* decoration = scene().Find(name);
    ASSERT_NE(decoration, nullptr);
    const Box drawn = SpriteBox(*decoration);
    EXPECT_GE(drawn.low.x, safe.low.x - kTouching) << Text(drawn);
    EXPECT_LE(drawn.high.x, safe.high.x + kTouching) << Text(drawn);
    EXPECT_GE(drawn.low.y, safe.low.y - kTouching) << Text(drawn);
    EXPECT_LE(drawn.high.y, safe.high.y + kTouching) << Text(drawn);
    for (const Control& c : board) EXPECT_FALSE(drawn.Overlaps(c.box)) << "behind " << c.name << " at " << Text(c.box);
  }
  TurnAndBack();
  EXPECT_EQ(Places(Controls()), Places(board)) << "after a turn to the other side and back";

  // The game, turned while its first card slides in.
  SceneObject* tile = Active("animals");
  ASSERT_NE(tile, nullptr);
  engine().SetScreen(Turned(GetParam()));
  Tap(*tile);
  scr_gameHandler* handler = nullptr;
  StepUntil([&] { return (handler = scene().FindComponent<scr_gameHandler>()) && handler->CurrentCard(); },
            "first card", 20);
  engine().SetScreen(ScreenOf(GetParam()));
  StepSeconds(2);  // the card has arrived and the page buttons have popped in
  SceneObject* card = handler->CurrentCard().Get();
  ASSERT_NE(card, nullptr);
  std::vector<Control> game = Controls();
  // The card is not one of the controls around it, but none may cover it.
  const auto isCard = [&](const Control& c) { return c.name == card->Name(); };
  game.erase(std::remove_if(game.begin(), game.end(), isCard), game.end());
  const Control cardBox{"the card", WorldBox(*card->GetComponent<kc::BoxHitArea>())};
  EXPECT_GE(std::min(cardBox.box.Width(), cardBox.box.Height()), SmallestTapInWorld());
  // It shrinks only as far as the corner buttons make it, and no more than a little.
  EXPECT_GE(card->LocalScale().x, 0.8f);
  if (std::string(GetParam().name) == "Phone1080x1920") {
    EXPECT_EQ(card->LocalScale().x, 1) << "room enough";
  }
  ExpectFits(game, "game", {cardBox});
  // And each button keeps a visible gap from the card, so none seems to sit on its
  // corner (the label under the card is checked by what it draws, below).
  constexpr float kGap = 0.08f;
  const Box aroundCard{{cardBox.box.low.x - kGap, cardBox.box.low.y - kGap},
                       {cardBox.box.high.x + kGap, cardBox.box.high.y + kGap}};
  for (const Control& c : game) {
    if (c.name != "textObject") {
      EXPECT_FALSE(c.box.Overlaps(aroundCard)) << c.name << " touches the card";
    }
  }
  // The card's face ends above the question label's background, so that the label
  // never hides its bottom edge or the last line of its name.
  auto* gameScreen = scene().FindComponent<scr_screenGame>();
  ASSERT_NE(gameScreen, nullptr);
  const SceneObject* face = card->FindChild("bg");
  const SceneObject* labelBackground =
      gameScreen->currentText ? gameScreen->currentText->GetObject().FindChild("QuestionBackground") : nullptr;
  ASSERT_NE(face, nullptr);
  ASSERT_NE(labelBackground, nullptr);
  EXPECT_LT(SpriteBox(*labelBackground).high.y, SpriteBox(*face).low.y) << "the label covers the card's bottom";
  EXPECT_EQ(game.size(), 6u) << "home, shuffle, settings, previous, next and the question label";
  TurnAndBack();
  std::vector<Control> after = Controls();
  after.erase(std::remove_if(after.begin(), after.end(), isCard), after.end());
  EXPECT_EQ(Places(after), Places(game)) << "after a turn to the other side and back";

  // The settings overlay, turned while it drops in.
  auto* settings = scene().FindComponent<scr_SettingsButton>();
  ASSERT_NE(settings, nullptr);
  engine().SetScreen(Turned(GetParam()));
  Tap(settings->GetObject());
  ASSERT_TRUE(settings->currentPrompt);
  StepSeconds(0.3);
  engine().SetScreen(ScreenOf(GetParam()));
  StepSeconds(1.5);
  ASSERT_TRUE(settings->currentPrompt);
  ExpectFits(Controls(&settings->currentPrompt->GetObject()), "settings overlay");
}

INSTANTIATE_TEST_SUITE_P(
    Devices, ScreenFitTest,
    ::testing::Values(Device{"Phone320x480", 320, 480, {0, 0, 320, 480}, 163},
                      Device{"Phone1080x1920", 1080, 1920, {0, 0, 1080, 1920}, 401},
                      Device{"NotchedPhone1170x2532", 1170, 2532, {0, 0, 1170, 2412}, 460},
                      Device{"Tablet1536x2048", 1536, 2048, {0, 0, 1536, 2048}, 264},
                      Device{"Tablet2048x1536", 2048, 1536, {0, 0, 2048, 1536}, 264},
                      Device{"Phone1920x1080", 1920, 1080, {0, 0, 1920, 1080}, 401},
                      Device{"SideNotchedPhone2532x1170", 2532, 1170, {132, 0, 2268, 1170}, 460},
                      Device{"TallPhone1080x2520", 1080, 2520, {0, 0, 1080, 2520}, 420},
                      Device{"WidePhone2520x1080", 2520, 1080, {0, 0, 2520, 1080}, 420}),
    [](const ::testing::TestParamInfo<Device>& info) { return std::string(info.param.name); });

}  // namespace
