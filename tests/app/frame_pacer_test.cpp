// The windowed loop's sleep between frames, on a clock the test moves by hand.
#include "app/frame_pacer.h"

#include <gtest/gtest.h>

namespace kc::app {
namespace {

constexpr double kPeriod = 1.0 / 60;

TEST(FramePacerTest, WithoutVsyncItSleepsUntilAPeriodAfterTheFrameBegan) {
  FramePacer pacer(false, kPeriod);
  EXPECT_EQ(pacer.Wait(5.0, 0), 0) << "no frame yet";
  pacer.FrameStarted(10.0);
  EXPECT_NEAR(pacer.Wait(10.004, 0), kPeriod - 0.004, 1e-9);
  EXPECT_EQ(pacer.Wait(10.0 + 2 * kPeriod, 0), 0) << "a frame that took longer than its period waits for nothing";
}

TEST(FramePacerTest, AnEngineTargetSlowerThanTheDisplayLengthensThePeriodAndAFasterOneDoesNot) {
  FramePacer pacer(false, 1.0 / 120);
  pacer.FrameStarted(1.0);
  EXPECT_NEAR(pacer.Wait(1.001, 30), 1.0 / 30 - 0.001, 1e-9);
  EXPECT_NEAR(pacer.Wait(1.001, 240), 1.0 / 120 - 0.001, 1e-9);
  EXPECT_NEAR(pacer.Wait(1.001, 0), 1.0 / 120 - 0.001, 1e-9);
}

TEST(FramePacerTest, APresentThatWaitsForTheDisplayIsReliedOn) {
  FramePacer pacer(true, kPeriod);
  for (int frame = 0; frame < 200; ++frame) {
    pacer.FrameStarted(frame * kPeriod);
    EXPECT_EQ(pacer.Wait(frame * kPeriod + 0.001, 60), 0);
  }
  EXPECT_TRUE(pacer.ReliesOnVsync());
}

// Granted vsync whose present comes back at once (frames a millisecond apart) is
// found out after a run of such frames, and the loop sleeps from then on; a run
// broken by one frame at the display's pace starts counting again.
TEST(FramePacerTest, VsyncThatDoesNotWaitIsFoundOutAndThenTheLoopPacesItself) {
  FramePacer pacer(true, kPeriod);
  double now = 0;
  pacer.FrameStarted(now);
  for (int frame = 1; frame < FramePacer::kQuickFramesToDistrustVsync; ++frame) pacer.FrameStarted(now += 0.001);
  now += kPeriod;
  pacer.FrameStarted(now);
  for (int frame = 1; frame < FramePacer::kQuickFramesToDistrustVsync; ++frame) pacer.FrameStarted(now += 0.001);
  EXPECT_TRUE(pacer.ReliesOnVsync()) << "one quick frame short of the run";
  EXPECT_EQ(pacer.Wait(now + 0.001, 60), 0);

  pacer.FrameStarted(now += 0.001);
  EXPECT_FALSE(pacer.ReliesOnVsync());
  EXPECT_NEAR(pacer.Wait(now + 0.001, 60), kPeriod - 0.001, 1e-9);
}

}  // namespace
}  // namespace kc::app
