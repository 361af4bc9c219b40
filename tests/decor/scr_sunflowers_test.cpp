/*
 * Drives a scr_Sunflowers component through the running engine by sending it messages by name,
 * then checks the flower's scale, the isPlaying flag, the number of tweens and the log. The
 * fixture sets isPlaying by hand and steps once, so the tests begin after start-up and a cleared
 * flag can only come from what follows. Time is counted in whole frames, which lets the checks sit
 * one frame either side of an event.
 */
#include "decor/scr_Sunflowers.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/tween/ease.h"
#include "platform/tween/tweens.h"
#include "support/engine_fixture.h"
#include "support/frames.h"

namespace {

// 1/64 s (and half of it) is exact in binary, so the tween's delay and duration end
// on known frames.
constexpr float kStep = 1.0f / 64;
// The three axes differ, so a shrink that mixed up or evened out the axes would show.
const kc::Vec3 kFlowerScale{2, 3, 0.5f};

class SunflowersTest : public kc::test::EngineTest {
 protected:
  SunflowersTest() : EngineTest(KC_TEST_FIXTURES "/assets", kStep) {
    sunflowerObject = &scene().CreateObject("Sunflowers");
    sunflowers = sunflowerObject->AddComponent<scr_Sunflowers>();
    flower = &scene().CreateObject("Flower");
    flower->SetLocalScale(kFlowerScale);
    sunflowers->isPlaying = true;
    Step();  // start-up steps
  }

  // Frames of the game step that make up `seconds` of game time.
  int Frames(double seconds) {
    // Reads the current time scale, so set that first: 1.5 s is 96 frames at scale 1 and 192 at
    // 0.5.
    return static_cast<int>(kc::test::FramesFor(seconds, kStep * engine().GetTime().timeScale));
  }

  kc::SceneObject* sunflowerObject = nullptr;
  scr_Sunflowers* sunflowers = nullptr;
  kc::SceneObject* flower = nullptr;
};

class SunflowersTimeScaleTest : public SunflowersTest, public ::testing::WithParamInterface<float> {};

TEST_P(SunflowersTimeScaleTest, EasedInShrinksTheFlowerAfterOneAndAHalfSecondsInHalfASecondThenDone) {
  engine().SetTimeScale(GetParam());
  sunflowers->currentObj = kc::Ref<kc::SceneObject>(flower);
  ASSERT_TRUE(scene().SendMessage(*sunflowerObject, "EasedIn"));

  Step(Frames(1.5f) - 1);
  EXPECT_EQ(flower->LocalScale(), kFlowerScale) << "still waiting out the delay";

  // At scale 1 the steps run 95, then 17 to reach frame 112: 96 of delay and 16 of the shrink's
  // 32. Another 15 stop at 127, and the last one ends it at 128.
  Step(Frames(0.25f) + 1);  // halfway through the shrink
  const float left = 1 - kc::Evaluate(kc::Ease::InBack, 0.5f);
  EXPECT_NEAR(flower->LocalScale().x, kFlowerScale.x * left, 1e-4f);
  EXPECT_NEAR(flower->LocalScale().y, kFlowerScale.y * left, 1e-4f);
  EXPECT_NEAR(flower->LocalScale().z, kFlowerScale.z * left, 1e-4f);

  Step(Frames(0.25f) - 1);
  EXPECT_TRUE(sunflowers->isPlaying) << "one frame before the shrink ends";
  EXPECT_NE(flower->LocalScale(), kc::Vec3::Zero());

  Step();
  EXPECT_EQ(flower->LocalScale(), kc::Vec3::Zero());
  EXPECT_FALSE(sunflowers->isPlaying);
}

INSTANTIATE_TEST_SUITE_P(GameTime, SunflowersTimeScaleTest, ::testing::Values(1.0f, 0.5f),
                         [](const auto& info) { return info.param == 1.0f ? "NormalSpeed" : "HalfSpeed"; });

TEST_F(SunflowersTest, EasedInWithoutACurrentFlowerDoesNothing) {
  ASSERT_TRUE(scene().SendMessage(*sunflowerObject, "EasedIn"));
  // Counted before any step, so even a tween still waiting out its delay would be seen. The three
  // seconds after it outlast the two that a delay and shrink take.
  EXPECT_EQ(engine().GetTweens().Count(), 0u);
  StepSeconds(3);
  EXPECT_TRUE(sunflowers->isPlaying);
  EXPECT_EQ(flower->LocalScale(), kFlowerScale);
  EXPECT_TRUE(logs.empty());
}

TEST_F(SunflowersTest, EasedInAfterTheCurrentFlowerWasDestroyedDoesNothing) {
  sunflowers->currentObj = kc::Ref<kc::SceneObject>(flower);
  scene().Destroy(*flower);
  Step();
  // Checks the premise: the reference must already read as empty when the message arrives.
  ASSERT_FALSE(sunflowers->currentObj);

  ASSERT_TRUE(scene().SendMessage(*sunflowerObject, "EasedIn"));
  EXPECT_EQ(engine().GetTweens().Count(), 0u);
  StepSeconds(3);
  EXPECT_TRUE(sunflowers->isPlaying);
  EXPECT_TRUE(logs.empty());
}

TEST_F(SunflowersTest, DoneClearsIsPlaying) {
  ASSERT_TRUE(scene().SendMessage(*sunflowerObject, "Done"));
  EXPECT_FALSE(sunflowers->isPlaying);
}

}  // namespace
