/*
 * Checks an orthographic camera's conversions between viewport, screen and world, then which
 * camera the engine reports as main. The projection tests run each case through a formula written
 * independently of the camera, so a mistake in one conversion can't hide behind its inverse.
 * Smaller fixtures cover depth, a moved parent, and how order, activity and destruction decide the
 * main camera. Objects are created in the scene that the engine fixture supplies, and creation
 * order matters wherever several cameras compete.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace kc {
namespace {

constexpr float kEps = 1e-4f;

void ExpectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, kEps);
  EXPECT_NEAR(actual.y, expected.y, kEps);
  EXPECT_NEAR(actual.z, expected.z, kEps);
}

struct ProjectionCase {
  const char* name;
  Vec3 cameraPosition;
  float orthographicSize;
  int width, height;
  float vx, vy;
};

// Expected values are worked out from the camera's definition, not from its code:
// x spans size * W / H either side of the camera, y spans size.
Vec3 ExpectedWorld(const ProjectionCase& c) {
  // Both casts are needed: integer division would turn 1080 / 1920 into 0 and collapse the view's
  // width.
  const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
  // For MovedCameraOffCentre the aspect is 0.5625, so x = 3 - 0.5 * 2.5 * 0.5625 = 2.296875 and y
  // = -2 + 0.6 * 2.5 = -0.5, while z stays at the camera's -4.
  return {c.cameraPosition.x + (2 * c.vx - 1) * c.orthographicSize * aspect,
          c.cameraPosition.y + (2 * c.vy - 1) * c.orthographicSize, c.cameraPosition.z};
}

class CameraProjectionTest : public test::EngineTest, public ::testing::WithParamInterface<ProjectionCase> {
 protected:
  Camera& MakeCamera(const ProjectionCase& c) {
    engine().GetScreen().Resize(c.width, c.height);
    SceneObject& o = scene().CreateObject("Main Camera");
    o.SetPosition(c.cameraPosition);
    Camera* camera = o.AddComponent<Camera>();
    camera->orthographicSize = c.orthographicSize;
    return *camera;
  }
};

TEST_P(CameraProjectionTest, ViewportToWorldSpansSizeTimesAspectAcrossAndSizeUp) {
  const ProjectionCase& c = GetParam();
  ExpectNear(MakeCamera(c).ViewportToWorld(c.vx, c.vy), ExpectedWorld(c));
}

TEST_P(CameraProjectionTest, WorldToViewportAndWorldToScreenInvertIt) {
  const ProjectionCase& c = GetParam();
  const Camera& camera = MakeCamera(c);
  const Vec3 world = ExpectedWorld(c);
  const Vec2 viewport = camera.WorldToViewport(world);
  EXPECT_NEAR(viewport.x, c.vx, kEps);
  EXPECT_NEAR(viewport.y, c.vy, kEps);
  const Vec2 screen = camera.WorldToScreen(world);
  // Pixel values run into the thousands, where float rounding is coarser, so the tolerance is
  // wider than kEps.
  EXPECT_NEAR(screen.x, c.vx * static_cast<float>(c.width), 1e-2f);
  EXPECT_NEAR(screen.y, c.vy * static_cast<float>(c.height), 1e-2f);
}

TEST_P(CameraProjectionTest, ScreenPointToRayStartsAtThatPointOfTheCameraPlaneAndLooksAlongZ) {
  const ProjectionCase& c = GetParam();
  const Camera& camera = MakeCamera(c);
  // Height is multiplied by vy without a flip, so screen y grows upwards from the lower edge, as
  // viewport y does.
  const Ray ray = camera.ScreenPointToRay({c.vx * static_cast<float>(c.width), c.vy * static_cast<float>(c.height)});
  ExpectNear(ray.origin, ExpectedWorld(c));
  ExpectNear(ray.direction, {0, 0, 1});
}

// Portrait and landscape swap the aspect between 0.5625 and about 1.78, which exposes an inverted
// ratio. The last case lies outside the 0 to 1 range and must not be clamped: x = -1 + 2 * 3 = 5
// and y = 2 - 1.5 * 3 = -2.5. The names become test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraProjectionTest,
    ::testing::Values(ProjectionCase{"CentreOfPortraitPhone", {0, 0, -10}, 5, 1080, 1920, 0.5f, 0.5f},
                      ProjectionCase{"LowerLeftCorner", {0, 0, -10}, 5, 1080, 1920, 0, 0},
                      ProjectionCase{"UpperRightCorner", {0, 0, -10}, 5, 1080, 1920, 1, 1},
                      ProjectionCase{"MovedCameraOffCentre", {3, -2, -4}, 2.5f, 1080, 1920, 0.25f, 0.8f},
                      ProjectionCase{"LandscapeScreen", {1, 1, -10}, 4, 1920, 1080, 0.9f, 0.1f},
                      ProjectionCase{"SquareScreenOutsideTheView", {-1, 2, 0}, 3, 500, 500, 1.5f, -0.25f}),
    [](const auto& info) { return std::string(info.param.name); });

class CameraTest : public test::EngineTest {};

TEST_F(CameraTest, ViewportDepthMovesThePointInFrontOfTheCamera) {
  SceneObject& o = scene().CreateObject("Main Camera");
  o.SetPosition({0, 0, -10});
  const Camera* camera = o.AddComponent<Camera>();
  // Depth is added to the camera's own z: -10 + 7 = -3.
  EXPECT_NEAR(camera->ViewportToWorld(0.5f, 0.5f, 7).z, -3, kEps);
}

TEST_F(CameraTest, FollowsItsObjectsWorldPositionUnderAMovedParent) {
  engine().GetScreen().Resize(1000, 1000);
  SceneObject& rig = scene().CreateObject("Rig");
  rig.SetPosition({10, 20, 0});
  rig.SetLocalScale({2, 2, 2});
  SceneObject& o = scene().CreateObject("Main Camera");
  o.SetParent(&rig, false);
  o.SetLocalPosition({1, 1, -5});  // world (12, 22, -10)
  Camera* camera = o.AddComponent<Camera>();
  camera->orthographicSize = 5;
  ExpectNear(camera->ViewportToWorld(0.5f, 0.5f), {12, 22, -10});
  // The view still reaches 5 units each way: 12 + 5 = 17 and 22 - 5 = 17. If the rig's scale of 2
  // enlarged it, the corner would be at (22, 12).
  ExpectNear(camera->ViewportToWorld(1, 0), {17, 17, -10});
}

class MainCameraTest : public test::EngineTest {
 protected:
  Camera* AddCamera(SceneObject& o, bool isMain = true) {
    Camera* camera = o.AddComponent<Camera>();
    camera->isMain = isMain;
    return camera;
  }
};

TEST_F(MainCameraTest, IsNullWithoutAMainCamera) {
  EXPECT_EQ(engine().MainCamera(), nullptr);
  AddCamera(scene().CreateObject("Overlay"), false);
  EXPECT_EQ(engine().MainCamera(), nullptr);
}

TEST_F(MainCameraTest, IsTheFirstMainCameraSkippingOnesThatAreNotMain) {
  AddCamera(scene().CreateObject("Overlay"), false);
  Camera* first = AddCamera(scene().CreateObject("First"));
  AddCamera(scene().CreateObject("Second"));
  EXPECT_EQ(engine().MainCamera(), first);
}

TEST_F(MainCameraTest, SkipsCamerasOnInactiveObjectsAndUnderInactiveParents) {
  // This object comes first, so its camera would win if inactivity were ignored.
  SceneObject& off = scene().CreateObject("Off");
  AddCamera(off);
  off.SetActive(false);
  SceneObject& hiddenRig = scene().CreateObject("HiddenRig");
  SceneObject& hidden = scene().CreateObject("Hidden");
  // Hidden itself is left active; only its parent is switched off, so the lookup has to consider
  // ancestors too.
  hidden.SetParent(&hiddenRig);
  AddCamera(hidden);
  hiddenRig.SetActive(false);
  SceneObject& rig = scene().CreateObject("Rig");
  SceneObject& child = scene().CreateObject("Child");
  child.SetParent(&rig);
  Camera* visible = AddCamera(child);

  EXPECT_EQ(engine().MainCamera(), visible);
  // Reactivation counts at once, without a Step, and the earlier object takes precedence over the
  // visible child again.
  off.SetActive(true);
  EXPECT_EQ(engine().MainCamera(), off.GetComponent<Camera>());
}

TEST_F(MainCameraTest, ADestroyedCameraIsGoneAfterTheFrame) {
  SceneObject& first = scene().CreateObject("First");
  AddCamera(first);
  Camera* second = AddCamera(scene().CreateObject("Second"));
  scene().Destroy(first);
  // The frame has to run before the check, because the destroyed camera comes first in order and
  // would otherwise be the one to beat.
  Step();
  EXPECT_EQ(engine().MainCamera(), second);
}

}  // namespace
}  // namespace kc
