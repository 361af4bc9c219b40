// The settings overlay shows its "For grown-ups" button only where the corner exists:
// a build without the deck editor registers no scr_Corner, and its overlay, from the
// same shipped template, keeps the button hidden and loads without a problem.
#include <gtest/gtest.h>

#include "app/game_registry.h"
#include "platform/assets/assets.h"
#include "platform/core/component_type.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "settings/scr_GrownUpGate.h"
#include "settings/scr_SettingsPrompt.h"
#include "support/engine_fixture.h"
#include "ui/scr_button.h"

namespace {

class CornerButtonTest : public kc::test::EngineTest, public ::testing::WithParamInterface<bool> {
 protected:
  CornerButtonTest() : EngineTest(KC_ASSETS_DIR) {
    if (GetParam()) {
      kc::RegisterGameComponents(engine().Registry());
    } else {
      // Just what the overlay and the gate are made of.
      engine().Registry().Register<scr_SettingsPrompt>();
      engine().Registry().Register<scr_GrownUpGate>();
      engine().Registry().Register<scr_button>();
    }
  }
};

TEST_P(CornerButtonTest, TheGrownUpsButtonShowsExactlyWhereTheCornerIsBuilt) {
  const bool withCorner = GetParam();
  ASSERT_EQ(engine().Registry().Find("scr_Corner") != nullptr, withCorner);
  const kc::SceneObject* overlayTemplate = engine().GetAssets().LoadTemplate("templates/settings/overlay.json");
  ASSERT_NE(overlayTemplate, nullptr);
  auto* overlay = scene().Instantiate(*overlayTemplate, {0, 0, -98}).GetComponent<scr_SettingsPrompt>();
  ASSERT_NE(overlay, nullptr);
  overlay->Initialize();
  ASSERT_TRUE(overlay->btnGrownUps);
  EXPECT_EQ(overlay->btnGrownUps->GetObject().ActiveSelf(), withCorner);
  EXPECT_TRUE(engine().GetAssets().Problems().empty());
  EXPECT_FALSE(Logged(kc::LogLevel::Error, ""));
}

INSTANTIATE_TEST_SUITE_P(Builds, CornerButtonTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithCorner" : "WithoutCorner"; });

}  // namespace
