#include "decor/scr_StreakDrift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/game_registry.h"
#include "decor/scr_windEffect.h"
#include "platform/assets/assets.h"
#include "platform/core/scene_object.h"
#include "platform/core/ref.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"

namespace {

// 1/64 s is exact in binary, so whole seconds are whole frames.
constexpr float kStep = 1.0f / 64;

class StreakDriftTest : public kc::test::EngineTest {
 protected:
  StreakDriftTest() : EngineTest(KC_TEST_FIXTURES "/assets", kStep) {}

  scr_StreakDrift& MakeStreak(kc::Vec3 at) {
    kc::SceneObject& object = scene().CreateObject("streak");
    object.SetPosition(at);
    view = object.AddComponent<kc::SpriteView>();
    view->color = {1, 1, 1, 0.75f};
    scr_StreakDrift* drift = object.AddComponent<scr_StreakDrift>();
    drift->velocity = {2, 0.5f, 0};
    drift->fadeSeconds = 1;
    drift->lifeSeconds = 5;
    return *drift;
  }
  kc::SpriteView* view = nullptr;
};

TEST_F(StreakDriftTest, DriftsAtItsVelocityInGameTime) {
  scr_StreakDrift& streak = MakeStreak({1, 2, 18});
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
    const kc::SpriteView* view = streak.GetComponent<kc::SpriteView>();
    ASSERT_NE(view, nullptr) << path;
    EXPECT_EQ(view->color.a, 0) << path << " is drawn in the frame that makes it, so it starts from nothing there";
    StepSeconds(2);
    EXPECT_GT(streak.Position().x, -5 + 2) << path << " drifts sideways, a few units in two seconds";
    EXPECT_GT(view->color.a, 0.5f) << path << " is seen in the middle of its life";
  }
}

// Where a streak's path begins, under a camera that sees 5 units either side of x = 0.
// A streak without a picture is out of sight a quarter unit beyond the edge, which
// keeps the last frame of its life, a frame short of the whole, out of sight too.
struct PathCase {
  const char* name;
  float madeAtX;
  kc::Vec3 velocity;
  float startX;          // where it is once made
  kc::Vec3 velocityNow;  // the speed it drifts at
};

class StreakPathTest : public kc::test::EngineTest, public ::testing::WithParamInterface<PathCase> {
 protected:
  StreakPathTest() : EngineTest(KC_TEST_FIXTURES "/assets", kStep) {
    kc::Screen square;
    square.Resize(1000, 1000);
    engine().SetScreen(square);
    kc::SceneObject& eye = scene().CreateObject("camera");
    eye.SetPosition({0, 0, -100});
    eye.AddComponent<kc::Camera>()->orthographicSize = 5;
  }
};

TEST_P(StreakPathTest, StartsAndEndsOutOfSight) {
  const PathCase& c = GetParam();
  kc::SceneObject& stored = scene().CreateTemplateObject("streak", nullptr);
  scr_StreakDrift* drift = stored.AddComponent<scr_StreakDrift>();
  drift->velocity = c.velocity;
  drift->lifeSeconds = 5;
  kc::SceneObject& made = scene().Instantiate(stored, {c.madeAtX, 2, 18});
  const scr_StreakDrift* live = made.GetComponent<scr_StreakDrift>();
  EXPECT_FLOAT_EQ(made.Position().x, c.startX);
  EXPECT_FLOAT_EQ(made.Position().y, 2) << "only its place across the wind changes";
  EXPECT_FLOAT_EQ(live->velocity.x, c.velocityNow.x);
  EXPECT_FLOAT_EQ(live->velocity.y, c.velocityNow.y) << "it keeps its slant";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, StreakPathTest,
    ::testing::Values(
        PathCase{"made_in_sight_moves_back_to_the_edge_the_wind_comes_from", 0, {4, 0, 0}, -5.25f, {4, 0, 0}},
        PathCase{"made_out_of_sight_on_a_path_across_keeps_its_place", -12, {4, 0, 0}, -12, {4, 0, 0}},
        PathCase{"made_too_far_back_to_get_across_comes_forward", -30, {4, 0, 0}, -14.75f, {4, 0, 0}},
        PathCase{"made_past_the_far_edge_comes_back", 7, {4, 0, 0}, -5.25f, {4, 0, 0}},
        PathCase{"too_slow_to_get_across_speeds_up", -5, {1, 0.5f, 0}, -5.25f, {2.1f, 1.05f, 0}},
        PathCase{"drifting_left_starts_beyond_the_right_edge", 0, {-4, 0, 0}, 5.25f, {-4, 0, 0}}),
    kc::test::CaseName{});

// The shipped wind on the screens the game is played on: every streak comes into the
// view across one edge and leaves it across the other, upright and sideways alike.
struct ScreenShape {
  const char* name;
  int width, height;
};

// Follows every streak of the shipped main scene, frame by frame, against the view
// of that frame.
class WindWatchTest : public kc::test::EngineTest {
 protected:
  WindWatchTest(int width, int height) : EngineTest(KC_ASSETS_DIR, kStep) {
    kc::RegisterGameComponents(engine().Registry());
    Resize(width, height);
    EXPECT_TRUE(engine().GetAssets().LoadScene("main"));
  }
  void Resize(int width, int height) {
    kc::Screen screen;
    screen.Resize(width, height);
    engine().SetScreen(screen);
  }

  struct Seen {
    kc::Ref<kc::SceneObject> streak;
    float reach = 0;  // from its position to the far end of its picture
    float firstX = 0, lastX = 0;
    bool madeOutOfSight = false, lastOutOfSight = false;
    bool crossed = false;  // some of it was in sight at some frame
  };
  std::vector<Seen> seen;

  // The start screen stays: the camera keeps to its area and the wind blows on.
  void Watch(double seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds / kStep); ++frame) {
      Step();
      const kc::Camera* camera = engine().MainCamera();
      ASSERT_NE(camera, nullptr);
      const float centre = camera->GetObject().Position().x;
      // Nothing of a streak at `x` is in sight.
      const auto out = [&](float x, float reach) {
        return x + reach <= centre - camera->HalfWidth() + 1e-3f || x - reach >= centre + camera->HalfWidth() - 1e-3f;
      };
      for (Seen& s : seen)
        if (const kc::SceneObject* streak = s.streak.Get()) {
          s.lastX = streak->Position().x;
          s.lastOutOfSight = out(s.lastX, s.reach);
          s.crossed = s.crossed || !s.lastOutOfSight;
        }
      scene().ForEachComponent([&](kc::Component& component) {
        auto* drift = dynamic_cast<scr_StreakDrift*>(&component);
        if (!drift) return;
        kc::SceneObject& streak = drift->GetObject();
        for (const Seen& s : seen)
          if (s.streak.Get() == &streak) return;
        const kc::SpriteView* view = streak.GetComponent<kc::SpriteView>();
        ASSERT_TRUE(view && view->sprite);
        const float reach = view->sprite->SizeInUnits().x / 2 * std::fabs(streak.WorldScale().x);
        const float x = streak.Position().x;
        seen.push_back({kc::Ref<kc::SceneObject>(&streak), reach, x, x, out(x, reach), out(x, reach)});
      });
    }
  }

  void ExpectEachCameAndWentOutOfSight() {
    for (std::size_t i = 0; i < seen.size(); ++i) {
      const Seen& s = seen[i];
      SCOPED_TRACE("streak " + std::to_string(i));
      EXPECT_TRUE(s.madeOutOfSight) << "made in sight at x = " << s.firstX;
      if (s.streak) continue;  // still on its way when the run ended
      EXPECT_TRUE(s.lastOutOfSight) << "gone in sight at x = " << s.lastX;
      EXPECT_TRUE(s.crossed) << "it went by unseen";
      EXPECT_GT(s.lastX, s.firstX) << "the wind blows to the right";
    }
  }
};

class ShippedWindOnScreenTest : public WindWatchTest, public ::testing::WithParamInterface<ScreenShape> {
 protected:
  ShippedWindOnScreenTest() : WindWatchTest(GetParam().width, GetParam().height) {}
};

TEST_P(ShippedWindOnScreenTest, EveryStreakEntersAndLeavesAcrossTheEdges) {
  Watch(13);
  ASSERT_GE(seen.size(), 6u) << "a streak every two seconds or so";
  ExpectEachCameAndWentOutOfSight();
}

INSTANTIATE_TEST_SUITE_P(Screens, ShippedWindOnScreenTest,
                         ::testing::Values(ScreenShape{"phone_upright", 1080, 1920},
                                           ScreenShape{"tall_phone_upright", 1170, 2532},
                                           ScreenShape{"tablet_upright", 1536, 2048},
                                           ScreenShape{"tablet_sideways", 2048, 1536},
                                           ScreenShape{"phone_sideways", 1920, 1080},
                                           ScreenShape{"tall_phone_sideways", 2532, 1170},
                                           ScreenShape{"small_phone", 320, 480}),
                         kc::test::CaseName{});

class WindWhileTurningTest : public WindWatchTest {
 protected:
  WindWhileTurningTest() : WindWatchTest(1080, 1920) {}
};

TEST_F(WindWhileTurningTest, StreaksOnTheirWayWhenThePhoneTurnsSidewaysStillLeaveOutOfSight) {
  Watch(5);
  const std::size_t onTheirWay = seen.size();
  ASSERT_GE(onTheirWay, 2u);
  Resize(1920, 1080);
  Watch(8);
  ASSERT_GT(seen.size(), onTheirWay) << "and more came after the turn";
  ExpectEachCameAndWentOutOfSight();
}

}  // namespace
