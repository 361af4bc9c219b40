// The decorations of the shipped main scene: the sunflower stands in view on the
// category screen, beside the board, and notices a child's tap.
#include <gtest/gtest.h>

#include "app/game_registry.h"
#include "decor/scr_Sunflowers.h"
#include "decor/scr_menuPressSquash.h"
#include "platform/assets/assets.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "support/engine_fixture.h"

namespace {

using Kind = kc::PointerEvent::Kind;

// Loads the shipped main scene with the game's own components, so the tests read the authored
// placement and wiring instead of building objects by hand.
class MainSceneDecorTest : public kc::test::EngineTest {
 protected:
  MainSceneDecorTest() : EngineTest(KC_ASSETS_DIR) {
    kc::RegisterGameComponents(engine().Registry());
    // EXPECT is used because a constructor cannot hold a fatal ASSERT. If the load fails, the test
    // stops later at its own null checks.
    EXPECT_TRUE(engine().GetAssets().LoadScene("main"));
    Step();
  }
  // Down and Up go in separate frames, and one further frame runs after the release before the
  // caller looks at the result.
  void Tap(kc::Vec2 at) {
    engine().QueuePointerEvent({Kind::Down, at});
    Step();
    engine().QueuePointerEvent({Kind::Up, at});
    Step(2);
  }
};

TEST_F(MainSceneDecorTest, TheSunflowerIsInViewAndATapOnItPressesTheSquash) {
  auto* sunflowers = scene().FindComponent<scr_Sunflowers>();
  auto* squash = scene().FindComponent<scr_menuPressSquash>();
  ASSERT_NE(sunflowers, nullptr) << "the main scene places the sunflowers";
  ASSERT_NE(squash, nullptr) << "the main scene places the menu squash";
  EXPECT_TRUE(sunflowers->sunflower.Get()) << "its hit area is authored";
  EXPECT_TRUE(sunflowers->fsm.Get()) << "its state machine is authored";
  kc::SceneObject& flower = squash->GetObject();
  ASSERT_NE(flower.GetComponent<kc::SpriteView>(), nullptr) << "the squash sits on something seen";

  // Start, then the category screen, where the camera looks at the sunflower's part of the sky.
  StepSeconds(6);
  const kc::Camera* camera = engine().MainCamera();
  ASSERT_NE(camera, nullptr);
  kc::SceneObject* start = scene().Find("btnStart");
  ASSERT_NE(start, nullptr);
  Tap(camera->WorldToScreen(start->Position()));
  StepSeconds(5);
  // The flag is checked before the flower is tapped, so that finding it set at the end can only
  // come from the second tap.
  EXPECT_FALSE(squash->isPressed) << "the tap on the start button is not the sunflower's";

  // The flower is projected only now, after the wait, because the view has moved since the start
  // screen and an earlier point would be stale.
  const kc::Vec2 onScreen = camera->WorldToScreen(flower.Position());
  const kc::Screen& screen = engine().GetScreen();
  EXPECT_GT(onScreen.x, 0);
  EXPECT_LT(onScreen.x, screen.width);
  EXPECT_GT(onScreen.y, 0);
  EXPECT_LT(onScreen.y, screen.height);

  Tap(onScreen);
  EXPECT_TRUE(squash->isPressed);
}

}  // namespace
