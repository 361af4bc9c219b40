// The example behaviour run as the game would run it: its scene file loaded, its
// template cloned, taps through the main camera.
#include "bouncing_badge/scr_BadgeRow.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "support/engine_fixture.h"

namespace {

class BadgeRowTest : public kc::test::EngineTest {
 protected:
  BadgeRowTest() : EngineTest(KC_EXAMPLES_DIR "/bouncing_badge/assets") {
    // Registered before the scene is loaded, so the loader knows the component type by then. If
    // the scene yields no row, the pointer stays null, which is why the tests assert it before
    // use.
    engine().Registry().Register<scr_BadgeRow>();
    engine().LoadScene("example");
    Step(2);
    row = scene().FindComponent<scr_BadgeRow>();
  }

  void TapAt(kc::Vec3 world) {
    // Goes through the main camera's projection, so the tap lands where the point is drawn. Press
    // and release get a step each, so a tap takes two frames.
    const kc::Vec2 pixels = engine().MainCamera()->WorldToScreen(world);
    engine().QueuePointerEvent({kc::PointerEvent::Kind::Down, pixels});
    Step();
    engine().QueuePointerEvent({kc::PointerEvent::Kind::Up, pixels});
    Step();
  }

  scr_BadgeRow* row = nullptr;
};

TEST_F(BadgeRowTest, LaysOutTheTemplatesClonesInARowAroundTheShelf) {
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->badges.size(), 3u);
  // The outer two of three clones mirror each other about x = 0.
  EXPECT_EQ(row->badges[0]->Position(), kc::Vec3(-2.5f, 1, 0));
  EXPECT_EQ(row->badges[2]->Position(), kc::Vec3(2.5f, 1, 0));
}

TEST_F(BadgeRowTest, ATapBouncesOnlyTheBadgeUnderItAndSettlesBackExactly) {
  ASSERT_NE(row, nullptr);
  TapAt(row->badges[2]->Position());
  // Early enough to catch the bounce under way; the half second further on is past its end, where
  // the scale must equal one exactly, with no rounding left over.
  StepSeconds(0.1);
  EXPECT_EQ(row->taps, 1);
  EXPECT_GT(row->badges[2]->LocalScale().x, 1.1f);
  EXPECT_EQ(row->badges[0]->LocalScale(), kc::Vec3::One());
  StepSeconds(0.5);
  EXPECT_EQ(row->badges[2]->LocalScale(), kc::Vec3::One());
}

TEST_F(BadgeRowTest, ATapBesideTheBadgesCountsNothing) {
  ASSERT_NE(row, nullptr);
  // Four units below the row, which lies at y = 1.
  TapAt({0, -3, 0});
  EXPECT_EQ(row->taps, 0);
}

TEST_F(BadgeRowTest, BounceAllIsANamedMessage) {
  ASSERT_NE(row, nullptr);
  // Sent by name with no pointer event, so all the badges must bounce without a tap.
  scene().SendMessage(row->GetObject(), "BounceAll");
  StepSeconds(0.1);
  for (const auto& badge : row->badges) EXPECT_GT(badge->LocalScale().x, 1.1f);
}

}  // namespace
