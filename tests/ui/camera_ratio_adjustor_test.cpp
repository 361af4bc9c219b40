/*
 * Checks how a component picks an orthographic camera size from the screen's height divided by its
 * width. MakeRig puts a camera and the component on one object, with default or authored sizes;
 * the tests resize the screen before calling it, because a size is chosen at creation. A table
 * covers the ratio classes and their borders, two tests compare a perspective with an orthographic
 * start, and the last one follows later resizes frame by frame.
 */
#include "ui/CameraRatioAdjustor.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/render/camera.h"
#include "support/engine_fixture.h"

namespace {

// CountLines compares the whole text, so this has to equal the logged message to the letter.
const char* const kNotOrthographic = "Camera was not set to Orthographic! automatic changing now.";

// Authored sizes that differ from each other and from the defaults, so the size
// tells which ratio class was chosen.
constexpr int kAuthoredDefault = 11;
constexpr int kAuthored3x2 = 12;
constexpr int kAuthored16x9 = 13;
constexpr int kAuthored19x9 = 14;

class CameraRatioAdjustorTest : public kc::test::EngineTest {
 protected:
  struct Rig {
    kc::Camera* camera;
    CameraRatioAdjustor* adjustor;
  };

  // A camera object as a content file makes it: the fields are set before Awake.
  Rig MakeRig(bool orthographic = true, bool authoredSizes = false) {
    // The batch holds Awake back until EndBatch, so the adjustor wakes with the values written in
    // between.
    scene().BeginBatch();
    kc::SceneObject& object = scene().CreateObject("Main Camera");
    kc::Camera* camera = object.AddComponent<kc::Camera>();
    camera->orthographic = orthographic;
    camera->orthographicSize = 99;  // anything the adjustor does not choose
    auto* adjustor = object.AddComponent<CameraRatioAdjustor>();
    if (authoredSizes) {
      adjustor->OrthoSize_Default = kAuthoredDefault;
      adjustor->OrthoSize_3_2 = kAuthored3x2;
      adjustor->OrthoSize_16_9 = kAuthored16x9;
      adjustor->OrthoSize_19_9 = kAuthored19x9;
    }
    scene().EndBatch();
    return {camera, adjustor};
  }

  // Counts exact matches, where Logged only tells whether some line contains the text, so a test
  // can demand one error and no second.
  int CountLines(kc::LogLevel level, const std::string& text) const {
    int count = 0;
    for (const auto& line : logs)
      if (line.level == level && line.text == text) ++count;
    return count;
  }
};

// --- Choosing the size from the ratio.

struct RatioCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores, and no
  // two rows may share one.
  const char* name;
  int width, height;
  // The default settings give 5 for both the lowest class and the 3 to 2 class, so only the
  // authored size tells those two apart.
  int withDefaults;  // the size under the default settings
  int withAuthored;  // the size under the authored settings above
};

// EngineTest already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class RatioTableTest : public CameraRatioAdjustorTest, public ::testing::WithParamInterface<RatioCase> {};

TEST_P(RatioTableTest, PicksTheSizeOfTheRatioClassAtCreation) {
  const RatioCase& c = GetParam();
  engine().GetScreen().Resize(c.width, c.height);
  // Both rigs are made on the same screen and no frame is stepped, so the sizes below come from
  // creation alone.
  const Rig defaults = MakeRig(true, false);
  const Rig authored = MakeRig(true, true);

  EXPECT_EQ(defaults.camera->orthographicSize, static_cast<float>(c.withDefaults));
  EXPECT_EQ(authored.camera->orthographicSize, static_cast<float>(c.withAuthored));
  EXPECT_EQ(authored.adjustor->aspectRatio, static_cast<float>(c.height) / static_cast<float>(c.width));
}

// The rows put the borders at 2.15, 1.7 and 1.5, with a border value counted in the taller class.
// So 2160 / 1080 = 2 is still 16 to 9, 1280 / 800 = 1.6 is 3 to 2, and 1024 / 768, about 1.33,
// falls to the default.
INSTANTIATE_TEST_SUITE_P(
    Screens, RatioTableTest,
    ::testing::Values(
        RatioCase{"Phone1080x1920", 1080, 1920, 6, kAuthored16x9},
        RatioCase{"Phone1080x2340", 1080, 2340, 7, kAuthored19x9},
        RatioCase{"Phone1080x2160", 1080, 2160, 6, kAuthored16x9},
        RatioCase{"Tablet800x1280", 800, 1280, 5, kAuthored3x2},
        RatioCase{"Tablet768x1024", 768, 1024, 5, kAuthoredDefault},
        RatioCase{"Landscape1920x1080", 1920, 1080, 5, kAuthoredDefault},
        RatioCase{"Landscape2340x1080", 2340, 1080, 5, kAuthoredDefault},
        RatioCase{"Square1000x1000", 1000, 1000, 5, kAuthoredDefault},
        // The float nearest 2.15 and 1.7 lies just above the double constants.
        RatioCase{"FloatOf2_15CountsAsTall1000x2150", 1000, 2150, 7, kAuthored19x9},
        RatioCase{"JustBelow2_15At1000x2149", 1000, 2149, 6, kAuthored16x9},
        RatioCase{"FloatOf1_7CountsAsTall1000x1700", 1000, 1700, 6, kAuthored16x9},
        RatioCase{"JustBelow1_7At1000x1699", 1000, 1699, 5, kAuthored3x2},
        RatioCase{"Exactly1_5At1000x1500", 1000, 1500, 5, kAuthored3x2},
        RatioCase{"JustBelow1_5At1000x1499", 1000, 1499, 5, kAuthoredDefault}),
    [](const ::testing::TestParamInfo<RatioCase>& info) { return std::string(info.param.name); });

// --- Creation.

TEST_F(CameraRatioAdjustorTest, PerspectiveCameraAtCreationIsReportedSwitchedAndFitted) {
  // 2340 / 1080 is about 2.17, above 2.15, so a size of 7 shows the camera was fitted as well as
  // switched.
  engine().GetScreen().Resize(1080, 2340);
  const Rig rig = MakeRig(false);

  EXPECT_EQ(CountLines(kc::LogLevel::Error, kNotOrthographic), 1);
  EXPECT_TRUE(rig.camera->orthographic);
  EXPECT_EQ(rig.camera->orthographicSize, 7.0f);
  // MakeRig never sets cam, so the adjustor has found the camera itself.
  EXPECT_EQ(rig.adjustor->cam.Get(), rig.camera);
}

TEST_F(CameraRatioAdjustorTest, OrthographicCameraAtCreationStaysSoWithoutAnError) {
  engine().GetScreen().Resize(1080, 1920);
  const Rig rig = MakeRig(true);

  EXPECT_EQ(CountLines(kc::LogLevel::Error, kNotOrthographic), 0);
  EXPECT_TRUE(rig.camera->orthographic);
  EXPECT_EQ(rig.camera->orthographicSize, 6.0f);
  EXPECT_EQ(rig.adjustor->cam.Get(), rig.camera);
}

// --- Every frame.

TEST_F(CameraRatioAdjustorTest, SizeFollowsAScreenResizeOnTheNextFrame) {
  engine().GetScreen().Resize(1080, 1920);
  const Rig rig = MakeRig(true, true);
  ASSERT_EQ(rig.camera->orthographicSize, static_cast<float>(kAuthored16x9));

  engine().GetScreen().Resize(1080, 2340);
  EXPECT_EQ(rig.camera->orthographicSize, static_cast<float>(kAuthored16x9)) << "nothing changes between frames";
  Step();
  EXPECT_EQ(rig.camera->orthographicSize, static_cast<float>(kAuthored19x9));
  EXPECT_EQ(rig.adjustor->aspectRatio, 2340.0f / 1080.0f);

  // 1080 / 2340 is about 0.46, below the lowest border, hence the default size.
  engine().GetScreen().Resize(2340, 1080);  // rotated to landscape
  Step();
  EXPECT_EQ(rig.camera->orthographicSize, static_cast<float>(kAuthoredDefault));
  EXPECT_EQ(rig.adjustor->aspectRatio, 1080.0f / 2340.0f);
}

}  // namespace
