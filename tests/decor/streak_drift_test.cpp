#include "decor/StreakDrift.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/game_registry.h"
#include "decor/scr_windEffect.h"
#include "platform/assets/assets.h"
#include "platform/core/scene_object.h"
#include "platform/render/sprite_view.h"
#include "support/engine_fixture.h"

namespace {

// 1/64 s is exact in binary, so whole seconds are whole frames.
constexpr float kStep = 1.0f / 64;

class StreakDriftTest : public kc::test::EngineTest {
 protected:
  StreakDriftTest() : EngineTest(KC_TEST_FIXTURES "/assets", kStep) {}

  StreakDrift& MakeStreak(kc::Vec3 at) {
    kc::SceneObject& object = scene().CreateObject("streak");
    object.SetPosition(at);
    view = object.AddComponent<kc::SpriteView>();
    view->color = {1, 1, 1, 0.75f};
    StreakDrift* drift = object.AddComponent<StreakDrift>();
    drift->velocity = {2, 0.5f, 0};
    drift->fadeSeconds = 1;
    drift->lifeSeconds = 5;
    return *drift;
  }
  kc::SpriteView* view = nullptr;
};

TEST_F(StreakDriftTest, DriftsAtItsVelocityInGameTime) {
  StreakDrift& streak = MakeStreak({1, 2, 18});
  Step();  // the start-up step, and the first frame's drift
  const kc::Vec3 start = streak.GetObject().Position();
  StepSeconds(2);
  const kc::Vec3 moved = streak.GetObject().Position();
  EXPECT_NEAR(moved.x - start.x, 4, 1e-3);
  EXPECT_NEAR(moved.y - start.y, 1, 1e-3);
  EXPECT_FLOAT_EQ(moved.z, 18) << "it stays in the wind's plane";

  engine().SetTimeScale(0);
  StepSeconds(1);
  EXPECT_EQ(streak.GetObject().Position().x, moved.x) << "paused game time, no drift";
}

TEST_F(StreakDriftTest, FadesInAndOutOfItsOwnAlpha) {
  MakeStreak({0, 0, 18});
  Step();
  EXPECT_LT(view->color.a, 0.05f) << "it appears from nothing";
  // Alpha at whole seconds of its life: rising over the first second, full, falling over the last.
  std::vector<float> alpha;
  for (int second = 0; second < 5; ++second) {
    StepSeconds(0.5);
    alpha.push_back(view->color.a);
    StepSeconds(0.5);
  }
  EXPECT_NEAR(alpha[0], 0.375f, 0.02f);
  EXPECT_FLOAT_EQ(alpha[1], 0.75f);
  EXPECT_FLOAT_EQ(alpha[3], 0.75f);
  EXPECT_NEAR(alpha[4], 0.375f, 0.02f);
  EXPECT_LT(view->color.a, 0.02f) << "gone by the end of its life";
}

// The shipped wind: every streak the effect makes moves across the sky.
class ShippedWindTest : public kc::test::EngineTest {
 protected:
  ShippedWindTest() : EngineTest(KC_ASSETS_DIR, kStep) { kc::RegisterGameComponents(engine().Registry()); }
};

TEST_F(ShippedWindTest, BothKindsOfStreakDriftAcrossTheSky) {
  for (const char* path : {"templates/decor/wind_streak.json", "templates/decor/wind_streak2.json"}) {
    kc::SceneObject* stored = engine().GetAssets().LoadTemplate(path);
    ASSERT_NE(stored, nullptr) << path;
    kc::SceneObject& streak = scene().Instantiate(*stored, {-5, 3, 18});
    StepSeconds(2);
    EXPECT_GT(streak.Position().x, -5 + 2) << path << " drifts sideways, a few units in two seconds";
    const kc::SpriteView* view = streak.GetComponent<kc::SpriteView>();
    ASSERT_NE(view, nullptr) << path;
    EXPECT_GT(view->color.a, 0.5f) << path << " is seen in the middle of its life";
  }
}

}  // namespace
