// The grown-ups' access choices in the stored settings (read as outside input),
// what they do to the engine, and calmer motion over the whole real game.
#include "settings/access_settings.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_registry.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/store/stored_settings.h"
#include "platform/tween/tweens.h"
#include "support/engine_fixture.h"
#include "support/game_run.h"

namespace {

// Checks how the access choices are read from the store, written back and applied, then plays one
// recorded script through the real game with calm motion on and off. The first fixture's tests put
// raw values under the setting keys or go round through Save, Load and Apply, reading the outcome
// from the engine's focus, tweens and audio. The second fixture's Play stores the calm choice,
// starts the game and gathers tween, wind and veil figures, which its two tests compare from
// opposite sides.
class AccessSettingsTest : public kc::test::EngineTest {};

TEST_F(AccessSettingsTest, NothingStoredIsKeysFullLevelsAndTheSystemsWishForMotion) {
  for (bool systemCalm : {false, true}) {
    const AccessSettings s = AccessSettings::Load(engine().Store(), systemCalm);
    EXPECT_EQ(s.focus.mode, kc::AccessMode::Keys);
    EXPECT_EQ(s.focus.scanSeconds, 2.0f);
    EXPECT_EQ(s.focus.stepKey, "Space");
    EXPECT_EQ(s.focus.pressKey, "Enter");
    EXPECT_EQ(s.calmMotion, systemCalm);
    EXPECT_EQ(s.voiceLevel, 100);
    EXPECT_EQ(s.musicLevel, 100);
  }
  // A choice once made wins over the system's.
  engine().Store().SetInt(AccessSettings::kCalmKey, 0);
  // A stored 0 has to count as a choice, not as nothing stored: falling back to the system's wish
  // would give true here.
  EXPECT_FALSE(AccessSettings::Load(engine().Store(), true).calmMotion);
}

TEST_F(AccessSettingsTest, ValuesOutOfRangeReadAsTheNearestAllowedAndBadKeyNamesAsTheDefault) {
  kc::StoredSettings& store = engine().Store();
  // No mode has this number, and it reads as Keys, the same as an empty store, not as the mode
  // with the highest number.
  store.SetInt(AccessSettings::kModeKey, 7);
  store.SetInt(AccessSettings::kScanKey, 300);
  store.SetString(AccessSettings::kStepKey, "");
  store.SetString(AccessSettings::kPressKey, "a key\nwith a line break");
  store.SetInt(AccessSettings::kVoiceKey, 250);
  store.SetInt(AccessSettings::kMusicKey, 0);
  // Effects may reach silence, so -4 rises to 0, while the music's 0 above rises to kLeastMusic.
  store.SetInt(AccessSettings::kEffectsKey, -4);
  const AccessSettings s = AccessSettings::Load(store, false);
  EXPECT_EQ(s.focus.mode, kc::AccessMode::Keys);
  EXPECT_EQ(s.focus.scanSeconds, 5.0f);
  EXPECT_EQ(s.focus.stepKey, "Space");
  EXPECT_EQ(s.focus.pressKey, "Enter");
  EXPECT_EQ(s.voiceLevel, 100);
  EXPECT_EQ(s.musicLevel, AccessSettings::kLeastMusic) << "quiet, never off";
  EXPECT_EQ(s.effectsLevel, 0);
}

TEST_F(AccessSettingsTest, SavedChoicesReadBackAndReachTheEngine) {
  AccessSettings s;
  s.focus.mode = kc::AccessMode::TwoSwitches;
  s.focus.scanSeconds = 3.5f;
  s.focus.stepKey = "F";
  s.focus.pressKey = "J";
  s.calmMotion = true;
  s.voiceLevel = 100;
  s.musicLevel = 30;
  s.effectsLevel = 60;
  s.Save(engine().Store());
  // The system's wish is passed as false, so the calm motion seen after Apply can only have come
  // from the store.
  const AccessSettings back = AccessSettings::Load(engine().Store(), false);
  EXPECT_EQ(back.focus.mode, kc::AccessMode::TwoSwitches);
  EXPECT_EQ(back.focus.scanSeconds, 3.5f);
  EXPECT_EQ(back.focus.stepKey, "F");
  EXPECT_EQ(back.focus.pressKey, "J");
  EXPECT_EQ(back.musicLevel, 30);

  back.Apply(engine());
  EXPECT_EQ(engine().GetFocus().Options().mode, kc::AccessMode::TwoSwitches);
  EXPECT_TRUE(engine().GetTweens().Calm());
  // Levels are stored as percentages and reach the audio as fractions: 30 becomes 0.3.
  EXPECT_FLOAT_EQ(engine().Audio().Levels().music, 0.3f);
  EXPECT_FLOAT_EQ(engine().Audio().Levels().speech, 1.0f) << "the voice louder than the music";
  EXPECT_FLOAT_EQ(engine().Audio().Levels().effects, 0.6f);
}

// The real game, start to counting cards by taps (tests/fixtures/play/first_run.txt).
class CalmGameTest : public kc::test::EngineTest {
 protected:
  CalmGameTest() : EngineTest(KC_ASSETS_DIR) {}
  // How many moving tweens began, and how many wind streaks were made; notes the
  // most the camera's calm veil showed.
  std::pair<std::size_t, int> Play(bool calm) {
    kc::RegisterGameComponents(engine().Registry());
    // Stored before SetUpAccess and the first scene, so the whole play runs under the choice.
    engine().Store().SetInt(AccessSettings::kCalmKey, calm ? 1 : 0);
    SetUpAccess(engine());
    EXPECT_TRUE(engine().LoadFirstScene("splash"));
    auto parsed = kc::app::LoadInputScript(KC_TEST_FIXTURES "/play/first_run.txt");
    kc::app::ScriptedInput input(std::get<std::vector<kc::app::ScriptEvent>>(parsed));
    kc::app::ScriptedInput::Action action = kc::app::ScriptedInput::Action::None;
    input.AttachTo(engine(), action);
    // Ends when the script reports an action; the 60 second limit keeps a script that never does
    // from looping for ever.
    while (action == kc::app::ScriptedInput::Action::None && engine().GetTime().realtimeSinceStartup < 60) {
      Step();
      // Looked up afresh each frame, as there may be no main camera or veil yet.
      if (const kc::SceneObject* veil = Veil())
        if (const auto* view = veil->GetComponent<kc::SpriteView>(); view && veil->ActiveSelf())
          mostVeiled = std::max(mostVeiled, view->color.a);
    }
    // The input source is a local that dies on return while the engine lives on, so it is detached
    // first.
    engine().SetInputSource(nullptr);
    int streaks = 0;
    // Finding the name at position 0 makes this a prefix test, so streaks with a suffix count too.
    for (const auto& e : EventsNamed("spawn"))
      if (e["object"].get<std::string>().rfind("WindStreak", 0) == 0) ++streaks;
    return {engine().GetTweens().MovingTweensBegun(), streaks};
  }
  // The cast is there only because engine() is not const; nothing is changed through it.
  const kc::SceneObject* Veil() const {
    const kc::Camera* camera = const_cast<CalmGameTest*>(this)->engine().MainCamera();
    return camera ? camera->GetObject().FindChild("CalmVeil") : nullptr;
  }
  // Keeps the peak, since the veil has cleared again by the end of the play.
  float mostVeiled = 0;
};

TEST_F(CalmGameTest, WithCalmerMotionNothingOnTheChildsScreensGrowsSlidesOrFliesAndNoWindBlows) {
  const auto [moving, streaks] = Play(true);
  EXPECT_EQ(moving, 0u);
  EXPECT_EQ(streaks, 0);
  // The camera's jumps between the screens' areas are covered by a short fade.
  EXPECT_GT(mostVeiled, 0.9f);
  ASSERT_NE(Veil(), nullptr);
  EXPECT_FALSE(Veil()->ActiveSelf()) << "and the veil clears";
  // The play reached the game and its cards.
  bool counted = false;
  // A play stuck on an early screen would also give zero tweens and streaks, so a pressed card
  // must show it got this far.
  for (const auto& e : EventsNamed("button"))
    counted = counted || (e["object"] == "emptyCard" && e["event"] == "pressed");
  EXPECT_TRUE(counted);
}

TEST_F(CalmGameTest, WithoutItTheSamePlayMovesThingsAndBlowsWind) {
  const auto [moving, streaks] = Play(false);
  // Shows that the zeros under calm motion come from the setting, not from a script that moves
  // nothing.
  EXPECT_GT(moving, 100u);
  EXPECT_GT(streaks, 0);
  EXPECT_EQ(mostVeiled, 0.0f) << "the camera travels instead";
}

}  // namespace
