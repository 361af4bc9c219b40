// scr_ViewCover: the backdrop keeps its authored scale and place where that already
// covers the view, and grows, keeping its shape and its horizon's height on the
// view as far as covering allows, where a wide or tall view would show its edges.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/game_registry.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_view.h"
#include "support/engine_fixture.h"
#include "ui/CameraRatioAdjustor.h"
#include "ui/scr_ViewCover.h"

namespace kc::test {
namespace {

struct CoverCase {
  const char* name;
  int width, height;
  float scale, centreY;  // of the backdrop, under the camera
};
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class ViewCoverTest : public EngineTest, public ::testing::WithParamInterface<CoverCase> {};

// A 9 x 12 picture at scale 1.17 (10.53 x 14.04), its horizon a third of the way up.
TEST_P(ViewCoverTest, CoversTheViewWithoutBarsOrStretching) {
  RegisterGameComponents(engine().Registry());
  SceneObject& cameraObject = scene().CreateObject("camera");
  cameraObject.AddComponent<Camera>();
  cameraObject.AddComponent<CameraRatioAdjustor>();
  SceneObject& backdrop = scene().CreateObject("backdrop");
  backdrop.SetParent(&cameraObject, false);
  backdrop.SetLocalScale({-1.17f, 1.17f, 1});
  backdrop.SetLocalPosition({0, 0, 150});
  auto sprite = std::make_shared<Sprite>();
  sprite->width = 900;
  sprite->height = 1200;
  backdrop.AddComponent<SpriteView>()->SetSprite(sprite);
  backdrop.AddComponent<scr_ViewCover>()->horizon = 1.0f / 3;
  Step();

  Screen screen;
  screen.Resize(GetParam().width, GetParam().height);
  engine().SetScreen(screen);
  const Camera& camera = *cameraObject.GetComponent<Camera>();
  EXPECT_NEAR(backdrop.LocalScale().x, -GetParam().scale, 1e-3) << "still mirrored";
  EXPECT_NEAR(backdrop.LocalScale().y, GetParam().scale, 1e-3) << "the same both ways";
  EXPECT_NEAR(backdrop.LocalPosition().y, GetParam().centreY, 1e-3);
  EXPECT_EQ(backdrop.LocalPosition().z, 150);
  const float halfWidth = 9 * GetParam().scale / 2, halfHeight = 12 * GetParam().scale / 2;
  EXPECT_GE(halfWidth, camera.HalfWidth() - 1e-4f);
  EXPECT_GE(halfHeight + backdrop.LocalPosition().y, camera.orthographicSize - 1e-4f) << "top";
  EXPECT_LE(backdrop.LocalPosition().y - halfHeight, -camera.orthographicSize + 1e-4f) << "bottom";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ViewCoverTest,
    ::testing::Values(
        // Upright phones: the authored picture covers already and stays as it is.
        CoverCase{"Upright1080x1920", 1080, 1920, 1.17f, 0},
        CoverCase{"Tall1080x2520", 1080, 2520, 1.17f, 0},
        // Sideways 21:9, camera size 5 and 11.67 wide either side: grown to the
        // width (2.593), the horizon kept at -2.34 (1.17 x 12 x (1/3 - 1/2)).
        CoverCase{"Wide2520x1080", 2520, 1080, 2520.0f / 1080 * 10 / 9, -2.34f + 2520.0f / 1080 * 10 / 9 * 2},
        // A tablet sideways, size 5: grown to 13.33 / 9 = 1.481.
        CoverCase{"Tablet2048x1536", 2048, 1536, 2048.0f / 1536 * 10 / 9, -2.34f + 2048.0f / 1536 * 10 / 9 * 2}),
    [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kc::test
