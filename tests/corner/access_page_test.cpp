// The corner's access page from its real template: each row moves its choice on,
// stores it and applies it at once; a key row takes the next key pressed.
#include "corner/scr_AccessPage.h"

#include <string>

#include <gtest/gtest.h>

#include "app/game_registry.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/text_label.h"
#include "platform/store/stored_settings.h"
#include "platform/tween/tweens.h"
#include "support/engine_fixture.h"

namespace {

// Drives the access page as a player would: the fixture clones the page from its template, and a
// test taps a row by name and then compares up to three places, the row's label, the stored
// setting and the live engine (focus options, tweens, audio levels). The page pointer stays null
// when the template does not load, so each test asserts it before the first tap.
class AccessPageTest : public kc::test::EngineTest {
 protected:
  AccessPageTest() : EngineTest(KC_ASSETS_DIR) {
    kc::RegisterGameComponents(engine().Registry());
    kc::SceneObject& cameraObject = scene().CreateObject("Main Camera");
    cameraObject.SetPosition({0, 0, -100});
    cameraObject.AddComponent<kc::Camera>()->orthographicSize = 6;
    const kc::SceneObject* original = engine().GetAssets().LoadTemplate("templates/corner/access.json");
    if (original) page = scene().Instantiate(*original, {0, 0, -99}).GetComponent<scr_AccessPage>();
    Step();
  }
  // Taps the row through the focus system and runs two frames before anything is read. A failed
  // ASSERT ends only this helper, so the test calling it goes on to its next line.
  void Press(const std::string& row) {
    ASSERT_TRUE(engine().GetFocus().Tap(*page->GetObject().FindChild(row))) << row;
    Step(2);
  }
  std::string Label(const std::string& row) {
    return page->GetObject().FindChild(row)->FindChild("Label")->GetComponent<kc::TextLabel>()->Text();
  }
  // The fallback of -1 tells a key that was not stored from a stored 0, the value the mode row
  // comes back to.
  int Stored(const char* key) { return engine().Store().GetInt(key, -1); }

  scr_AccessPage* page = nullptr;
};

TEST_F(AccessPageTest, EachRowMovesItsChoiceOnStoresItAndAppliesIt) {
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Label("btn_Mode"), "Play with: Keys or gamepad");
  Press("btn_Mode");
  EXPECT_EQ(Label("btn_Mode"), "Play with: One switch, scanning");
  EXPECT_EQ(Stored(AccessSettings::kModeKey), 1);
  EXPECT_EQ(engine().GetFocus().Options().mode, kc::AccessMode::OneSwitch);
  // The first press stored 1; two more bring it to 0, so the mode comes round after three.
  Press("btn_Mode");
  Press("btn_Mode");
  EXPECT_EQ(Stored(AccessSettings::kModeKey), 0) << "round again to keys";

  // The pace is stored in tenths of a second, so 3 s is stored as 30, and the press after 5 s
  // wraps to 1 s.
  for (int seconds : {3, 4, 5, 1}) {
    Press("btn_Pace");
    EXPECT_EQ(Stored(AccessSettings::kScanKey), seconds * 10);
  }
  EXPECT_EQ(Label("btn_Pace"), "Scanning pace: 1 s");

  Press("btn_Calm");
  EXPECT_TRUE(engine().GetTweens().Calm());
  EXPECT_EQ(Label("btn_Calm"), "Calmer motion: on");

  for (int level : {70, 40, 20, 5, 100}) {
    Press("btn_Music");
    EXPECT_EQ(Stored(AccessSettings::kMusicKey), level) << "quiet, never off";
  }
  // From 100 two presses pass 70 and land on 40, which the engine holds as the fraction 0.4.
  Press("btn_Music");
  Press("btn_Music");
  Press("btn_Voice");
  EXPECT_FLOAT_EQ(engine().Audio().Levels().music, 0.4f);
  EXPECT_FLOAT_EQ(engine().Audio().Levels().speech, 0.8f);
  EXPECT_EQ(Label("btn_Music"), "Music: 40%");
}

TEST_F(AccessPageTest, AKeyRowTakesTheNextKeyPressedAndEscapeLeavesItAsItWas) {
  ASSERT_NE(page, nullptr);
  Press("btn_StepKey");
  EXPECT_EQ(Label("btn_StepKey"), "Press the step switch now");
  // Press and release are queued in separate frames; true is the key going down.
  engine().QueueKeyEvent({"pad:x", true});
  Step();
  engine().QueueKeyEvent({"pad:x", false});
  Step();
  EXPECT_EQ(engine().Store().GetString(AccessSettings::kStepKey), "pad:x");
  EXPECT_EQ(engine().GetFocus().Options().stepKey, "pad:x");
  EXPECT_EQ(Label("btn_StepKey"), "Switch: pad:x");

  Press("btn_PressKey");
  engine().QueueKeyEvent({"Escape", true});
  Step();
  EXPECT_EQ(engine().GetFocus().Options().pressKey, "Enter");
}

TEST_F(AccessPageTest, BackClosesThePage) {
  ASSERT_NE(page, nullptr);
  // The reference is taken before the tap because the page pointer dangles once the page is
  // destroyed, while the reference then tests false.
  kc::Ref<kc::SceneObject> object(&page->GetObject());
  Press("btn_AccessBack");
  Step();
  EXPECT_FALSE(object);
}

}  // namespace
