/*
 * Asks scr_ScreenPositions::GetPosition for world positions and compares them with values worked
 * out by hand from the camera's place, its orthographic size and the screen's safe area. The
 * fixture sets the screen size but leaves the camera to the test, so that the answer without one
 * can be checked too. Three parameterised suites run the same nine anchors over a whole safe area,
 * a top notch and uneven insets. The single tests after them change the camera or screen first and
 * ask afterwards, then try values outside the enum and a scene with no camera.
 */
#include "ui/scr_ScreenPositions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/tween/tweens.h"
#include "support/engine_fixture.h"

namespace {

// One pixel is fifty times this, so an anchor that is off by a single pixel still fails.
constexpr float kEps = 1e-4f;

// A 1000 x 2000 portrait screen under an orthographic size of 5: the visible world
// is 10 units high and 5 wide, so one pixel is 0.005 world units on both axes.
constexpr int kWidth = 1000;
constexpr int kHeight = 2000;
constexpr float kSize = 5;

// One anchor and where it should land. The offsets are in world units, not pixels, and a test
// whose camera is away from the origin has to add the camera's position itself.
struct AnchorCase {
  AnchorPoint anchor;
  float x, y;  // expected world position, relative to the camera
};

// Gives each case a readable test name. The table is indexed by the enumerator's integer value, so
// its order must match AnchorPoint's; a case with a value outside 0 to 8 would read past its end.
std::string AnchorName(const ::testing::TestParamInfo<AnchorCase>& info) {
  static const char* const names[] = {"UpperLeft",    "UpperRight", "UpperCenter", "MiddleLeft", "MiddleRight",
                                      "MiddleCenter", "DownLeft",   "DownRight",   "DownCenter"};
  return names[static_cast<int>(info.param.anchor)];
}

class ScreenPositionsTest : public kc::test::EngineTest {
 protected:
  // Tests change the engine's screen in place through this reference. That is enough here because
  // GetPosition is called after the change, with no component that has to hear of it.
  ScreenPositionsTest() { engine().GetScreen().Resize(kWidth, kHeight); }

  // Adds the camera at the given place. A test that wants a camera must call this before At(),
  // since the constructor makes none; the reference stays useful for changing the size or moving
  // the object later.
  kc::Camera& MakeCamera(const kc::Vec3& position) {
    kc::SceneObject& object = scene().CreateObject("Main Camera");
    object.SetPosition(position);
    kc::Camera* camera = object.AddComponent<kc::Camera>();
    camera->orthographicSize = kSize;
    return *camera;
  }

  kc::Vec3 At(AnchorPoint anchor) { return scr_ScreenPositions::GetPosition(engine(), anchor); }

  // Counts captured log lines whose level and whole text both match; a longer line that merely
  // contains the text is not counted.
  int CountLines(kc::LogLevel level, const std::string& text) const {
    int count = 0;
    for (const auto& line : logs)
      if (line.level == level && line.text == text) ++count;
    return count;
  }

  // Compares axis by axis within kEps, so a failure shows which coordinate is off.
  static void ExpectAt(const kc::Vec3& actual, const kc::Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, kEps);
    EXPECT_NEAR(actual.y, expected.y, kEps);
    EXPECT_NEAR(actual.z, expected.z, kEps);
  }
};

// --- No notch: the anchors are the corners, edge midpoints and centre of the view.

class WholeScreenSafeTest : public ScreenPositionsTest, public ::testing::WithParamInterface<AnchorCase> {};

// The camera is off the origin on all three axes, so an answer that left out its position would
// fail. UpperLeft, for example, is expected at (3 - 2.5, -2 + 5, -10) = (0.5, 3, -10).
TEST_P(WholeScreenSafeTest, AnchorLandsOnTheVisibleWorldsEdgeAtTheCamerasDepth) {
  const kc::Vec3 cameraAt{3, -2, -10};
  MakeCamera(cameraAt);
  const AnchorCase& c = GetParam();
  ExpectAt(At(c.anchor), {cameraAt.x + c.x, cameraAt.y + c.y, cameraAt.z});
  EXPECT_EQ(CountLines(kc::LogLevel::Warning, "Failed to retrieve anchor"), 0);
}

// Half the view's height is the size, 5, and half its width is 5 x 1000 / 2000 = 2.5.
INSTANTIATE_TEST_SUITE_P(NineAnchors, WholeScreenSafeTest,
                         ::testing::Values(AnchorCase{AnchorPoint::UpperLeft, -2.5f, 5},
                                           AnchorCase{AnchorPoint::UpperRight, 2.5f, 5},
                                           AnchorCase{AnchorPoint::UpperCenter, 0, 5},
                                           AnchorCase{AnchorPoint::MiddleLeft, -2.5f, 0},
                                           AnchorCase{AnchorPoint::MiddleRight, 2.5f, 0},
                                           AnchorCase{AnchorPoint::MiddleCenter, 0, 0},
                                           AnchorCase{AnchorPoint::DownLeft, -2.5f, -5},
                                           AnchorCase{AnchorPoint::DownRight, 2.5f, -5},
                                           AnchorCase{AnchorPoint::DownCenter, 0, -5}),
                         AnchorName);

// --- A notch of 100 pixels at the top (0.5 world units): only the upper row moves.

class TopNotchTest : public ScreenPositionsTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(TopNotchTest, UpperRowMovesDownByTheNotchAndTheRestStays) {
  MakeCamera({0, 0, -10});
  // The rectangle is x, y, width, height in pixels with y counted from the bottom, so a shorter
  // height with y at 0 takes the strip off the top. The top edge is then at pixel 1900, or 1900 x
  // 0.005 - 5 = 4.5.
  engine().GetScreen().safeArea = {0, 0, kWidth, kHeight - 100};
  const AnchorCase& c = GetParam();
  ExpectAt(At(c.anchor), {c.x, c.y, -10});
}

INSTANTIATE_TEST_SUITE_P(NineAnchors, TopNotchTest,
                         ::testing::Values(AnchorCase{AnchorPoint::UpperLeft, -2.5f, 4.5f},
                                           AnchorCase{AnchorPoint::UpperRight, 2.5f, 4.5f},
                                           AnchorCase{AnchorPoint::UpperCenter, 0, 4.5f},
                                           AnchorCase{AnchorPoint::MiddleLeft, -2.5f, 0},
                                           AnchorCase{AnchorPoint::MiddleRight, 2.5f, 0},
                                           AnchorCase{AnchorPoint::MiddleCenter, 0, 0},
                                           AnchorCase{AnchorPoint::DownLeft, -2.5f, -5},
                                           AnchorCase{AnchorPoint::DownRight, 2.5f, -5},
                                           AnchorCase{AnchorPoint::DownCenter, 0, -5}),
                         AnchorName);

// --- Uneven insets on every side: 60 px left, 40 px right, 80 px bottom, 100 px top.
// The edges follow their own inset; the centre lines stay on the whole screen's
// centre, not the safe area's (which would sit 0.05 right and 0.1 up).

class UnevenInsetsTest : public ScreenPositionsTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(UnevenInsetsTest, EdgesFollowTheirInsetAndCentreLinesStayOnTheScreensCentre) {
  MakeCamera({0, 0, 0});
  // The width loses both side insets (60 + 40) and the height both others (80 + 100), so the safe
  // area runs from 60 to 960 across and from 80 to 1900 up. In world units that is -2.2 to 2.3 and
  // -4.6 to 4.5.
  engine().GetScreen().safeArea = {60, 80, kWidth - 100, kHeight - 180};
  const AnchorCase& c = GetParam();
  ExpectAt(At(c.anchor), {c.x, c.y, 0});
}

INSTANTIATE_TEST_SUITE_P(NineAnchors, UnevenInsetsTest,
                         ::testing::Values(AnchorCase{AnchorPoint::UpperLeft, -2.2f, 4.5f},
                                           AnchorCase{AnchorPoint::UpperRight, 2.3f, 4.5f},
                                           AnchorCase{AnchorPoint::UpperCenter, 0, 4.5f},
                                           AnchorCase{AnchorPoint::MiddleLeft, -2.2f, 0},
                                           AnchorCase{AnchorPoint::MiddleRight, 2.3f, 0},
                                           AnchorCase{AnchorPoint::MiddleCenter, 0, 0},
                                           AnchorCase{AnchorPoint::DownLeft, -2.2f, -4.6f},
                                           AnchorCase{AnchorPoint::DownRight, 2.3f, -4.6f},
                                           AnchorCase{AnchorPoint::DownCenter, 0, -4.6f}),
                         AnchorName);

// --- The camera and the screen are read at the moment of the call.

TEST_F(ScreenPositionsTest, FollowsTheCameraHalfwayThroughAMove) {
  kc::Camera& camera = MakeCamera({0, 0, -10});
  kc::TweenOptions oneSecondLinear;
  oneSecondLinear.time = 1.0f;
  oneSecondLinear.ease = kc::Ease::Linear;
  engine().GetTweens().MoveTo(camera.GetObject(), {20, 8, -10}, oneSecondLinear);
  Step(30);

  const kc::Vec3 now = camera.GetObject().Position();
  // Without these two checks the test could pass with a camera that never moved or had already
  // arrived. The expected anchors below are built from the position just read, so the loose
  // tolerance here does not loosen them.
  ASSERT_NEAR(now.x, 10, 0.5f) << "the camera should be about halfway";
  ASSERT_NEAR(now.y, 4, 0.2f);
  ExpectAt(At(AnchorPoint::UpperLeft), {now.x - 2.5f, now.y + 5, -10});
  ExpectAt(At(AnchorPoint::DownRight), {now.x + 2.5f, now.y - 5, -10});
}

TEST_F(ScreenPositionsTest, FollowsTheCamerasSizeAndTheScreensShape) {
  kc::Camera& camera = MakeCamera({0, 0, 0});
  camera.orthographicSize = 7;
  // The half width is the size times width over height: 7 x 2000 / 1000 = 14.
  engine().GetScreen().Resize(2000, 1000);  // landscape: the view is twice as wide as high
  ExpectAt(At(AnchorPoint::UpperRight), {14, 7, 0});
}

// --- Values outside the nine anchors.

TEST_F(ScreenPositionsTest, UnknownAnchorWarnsAndGivesTheOriginWhereverTheCameraIs) {
  MakeCamera({3, -2, -10});
  // One past the last anchor, one below the first, and one far outside. The camera is off the
  // origin, so a zero result cannot be the camera's own position.
  for (int value : {9, -1, 1000}) {
    SCOPED_TRACE(value);
    // The log keeps growing through the loop, so each value is checked for exactly one line more
    // than before.
    const int before = CountLines(kc::LogLevel::Warning, "Failed to retrieve anchor");
    ExpectAt(At(static_cast<AnchorPoint>(value)), kc::Vec3::Zero());
    EXPECT_EQ(CountLines(kc::LogLevel::Warning, "Failed to retrieve anchor"), before + 1);
  }
}

// The warning for an unknown anchor must not depend on a camera being found first.
TEST_F(ScreenPositionsTest, UnknownAnchorWarnsEvenWithoutACamera) {
  ExpectAt(At(static_cast<AnchorPoint>(9)), kc::Vec3::Zero());
  EXPECT_EQ(CountLines(kc::LogLevel::Warning, "Failed to retrieve anchor"), 1);
}

// The origin is also the answer when there is no camera, so the result alone does not tell the two
// cases apart; only the warning does.
TEST_F(ScreenPositionsTest, WithoutACameraAKnownAnchorGivesTheOriginQuietly) {
  ExpectAt(At(AnchorPoint::UpperLeft), kc::Vec3::Zero());
  EXPECT_EQ(CountLines(kc::LogLevel::Warning, "Failed to retrieve anchor"), 0);
}

}  // namespace
