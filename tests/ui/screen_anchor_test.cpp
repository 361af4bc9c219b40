// scr_ScreenAnchor: an object pinned to a screen anchor goes to where the anchor lies
// after the screen changes, keeps a move of its own (a tween on its way keeps
// heading for the moved place), stays with the area it was laid out for while the
// camera travels, follows the camera when it hangs under it, and grows its tap area
// to a finger's width at the screen's density. One written in content pins itself
// for the area it names.
#include <gtest/gtest.h>

#include "app/game_registry.h"
#include "platform/core/engine.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"
#include "support/engine_fixture.h"
#include "ui/CameraRatioAdjustor.h"
#include "ui/scr_ScreenAnchor.h"
#include "ui/scr_button.h"

namespace kc::test {
namespace {

Screen Sized(int w, int h, float dpi = 160) {
  Screen s;
  s.Resize(w, h);
  s.dpi = dpi;
  return s;
}

class ScreenAnchorTest : public EngineTest {
 protected:
  ScreenAnchorTest() {
    RegisterGameComponents(engine().Registry());
    engine().SetScreen(Sized(1000, 2000));  // ratio 2: camera size 6, 3 wide either side
    cameraObject = &scene().CreateObject("Main Camera");
    cameraObject->SetPosition({0, 0, -100});
    cameraObject->AddComponent<Camera>();
    cameraObject->AddComponent<CameraRatioAdjustor>();
    button = &scene().CreateObject("button");
    Step();
  }

  Vec2 Where(const SceneObject& o) const { return {o.Position().x, o.Position().y}; }

  SceneObject* cameraObject = nullptr;
  SceneObject* button = nullptr;
};

TEST_F(ScreenAnchorTest, PinnedObjectGoesWhereItsAnchorLiesAfterEachChange) {
  scr_ScreenAnchor::Pin(*button, AnchorPoint::UpperRight, {-0.5f, -0.5f});
  EXPECT_EQ(Where(*button), (Vec2{2.5f, 5.5f}));
  EXPECT_EQ(button->Position().z, 0) << "z is the object's own";

  engine().SetScreen(Sized(2000, 1000));  // sideways: size 5, 10 wide either side
  EXPECT_EQ(Where(*button), (Vec2{9.5f, 4.5f}));
  Screen notched = Sized(2000, 1000);
  notched.safeArea = {0, 0, 1800, 900};  // a tenth off the right and the top
  engine().SetScreen(notched);
  EXPECT_NEAR(button->Position().x, 7.5f, 1e-4);
  EXPECT_NEAR(button->Position().y, 3.5f, 1e-4);
  engine().SetScreen(Sized(1000, 2000));
  EXPECT_EQ(Where(*button), (Vec2{2.5f, 5.5f})) << "back where it started";
}

TEST_F(ScreenAnchorTest, ATweenUnderWayKeepsHeadingForTheMovedPlace) {
  scr_ScreenAnchor::Pin(*button, AnchorPoint::DownCenter, {0, 1});  // (0, -5)
  engine().GetTweens().MoveTo(*button, Axis::Y, -7, {.time = 1, .ease = Ease::Linear});
  StepSeconds(0.5);
  EXPECT_NEAR(button->Position().y, -6, 1e-3);
  engine().SetScreen(Sized(1000, 1000));  // size 5: the bottom comes up by 1
  EXPECT_NEAR(button->Position().y, -5, 1e-3) << "moved with its anchor at once";
  StepSeconds(0.5);
  EXPECT_NEAR(button->Position().y, -6, 1e-4) << "and landed 1 higher than it was going to";
  EXPECT_FALSE(engine().GetTweens().IsTweening(*button));
}

TEST_F(ScreenAnchorTest, KeepsToItsAreaWhileTheCameraTravelsButFollowsTheCameraItHangsUnder) {
  scr_ScreenAnchor::Pin(*button, AnchorPoint::UpperLeft, {0.5f, -0.5f});  // (-2.5, 5.5)
  SceneObject& underCamera = scene().CreateObject("settings");
  underCamera.SetParent(cameraObject, true);
  scr_ScreenAnchor::Pin(underCamera, AnchorPoint::UpperRight, {-0.5f, -0.5f});

  cameraObject->SetPosition({0, -10, -100});  // halfway to another area, say
  engine().SetScreen(Sized(1000, 1000));     // size 5, 5 wide either side
  EXPECT_EQ(Where(*button), (Vec2{-4.5f, 4.5f})) << "the area it was laid out for";
  EXPECT_EQ(Where(underCamera), (Vec2{4.5f, -10 + 4.5f})) << "the camera's corner, wherever it is";
}

TEST_F(ScreenAnchorTest, AnAnchorWrittenInContentPinsForItsOwnAreaWhereverTheCameraIs) {
  cameraObject->SetPosition({0, 10, -100});  // showing another part of the world
  // As a scene file makes it: the fields are read before the anchor wakes.
  scene().BeginBatch();
  auto* pin = button->AddComponent<scr_ScreenAnchor>();
  pin->anchor = AnchorPoint::MiddleLeft;
  pin->offset = {1, -0.5f};
  pin->layoutAt = {0, 0};
  scene().EndBatch();
  EXPECT_EQ(Where(*button), (Vec2{-2, -0.5f})) << "3 wide either side of the area at (0, 0)";

  engine().SetScreen(Sized(2000, 1000));  // sideways: 10 wide either side
  EXPECT_EQ(Where(*button), (Vec2{-9, -0.5f}));
}

TEST_F(ScreenAnchorTest, TapAreaGrowsToAFingersWidthButNeverBelowItsAuthoredSize) {
  auto* area = button->AddComponent<BoxHitArea>();
  area->SetSize({0.5f, 2, 1});
  button->AddComponent<scr_button>()->defaultScale = {2, 2, 1};
  scr_ScreenAnchor::Pin(*button, AnchorPoint::MiddleCenter, {0, 0}, scr_ScreenAnchor::kFingerMillimetres);
  // 160 dpi: 9 mm is 56.7 pixels, 0.34 world units at 12 units over 2000 pixels;
  // at the resting scale of 2 that is 0.17 of the box's own units.
  EXPECT_FLOAT_EQ(area->Size().x, 0.5f);
  EXPECT_FLOAT_EQ(area->Size().y, 2);

  engine().SetScreen(Sized(1000, 2000, 640));  // four times as dense: 1.36 units
  const float finger = 9 / 25.4f * 640 * 12 / 2000;
  EXPECT_GE(area->Size().x * 2, finger);
  EXPECT_NEAR(area->Size().x * 2, finger, 0.01f);
  EXPECT_FLOAT_EQ(area->Size().y, 2) << "already wide enough that way";

  engine().SetScreen(Sized(1000, 2000, 160));
  EXPECT_FLOAT_EQ(area->Size().x, 0.5f) << "back to the authored size";
}

TEST_F(ScreenAnchorTest, TapAreaInACornerGrowsAwayFromItsEdges) {
  auto* area = button->AddComponent<BoxHitArea>();
  area->SetCenter({-0.5f, -0.5f, 0});
  area->SetSize({0.5f, 0.5f, 1});
  scr_ScreenAnchor::Pin(*button, AnchorPoint::UpperRight, {0, 0}, scr_ScreenAnchor::kFingerMillimetres);
  engine().SetScreen(Sized(1000, 2000, 640));
  EXPECT_GT(area->Size().x, 1);
  EXPECT_FLOAT_EQ(area->Center().x + area->Size().x / 2, -0.25f) << "the right edge stays";
  EXPECT_FLOAT_EQ(area->Center().y + area->Size().y / 2, -0.25f) << "the top edge stays";
}

// The screen-change hook: once per real change, never for the same screen again.
class Listener : public Component {
  KC_COMPONENT(Listener)
 public:
  static void Describe(TypeBuilder<Listener>&) {}
  void OnScreenChanged() override { heard.push_back(GetEngine().GetScreen()); }
  std::vector<Screen> heard;
};
KC_DEFINE_COMPONENT(Listener)

TEST_F(ScreenAnchorTest, EngineTellsEveryComponentOfEachChangeOfSizeSafeAreaOrDensityOnce) {
  engine().Registry().Register<Listener>();
  auto* listener = scene().CreateObject("listener").AddComponent<Listener>();
  engine().SetScreen(engine().GetScreen());
  EXPECT_TRUE(listener->heard.empty()) << "the same screen is no change";

  Screen next = Sized(1000, 2000);
  next.safeArea = {0, 0, 1000, 1900};
  engine().SetScreen(next);
  next.dpi = 320;
  engine().SetScreen(next);
  engine().SetScreen(Sized(1170, 2532, 320));
  ASSERT_EQ(listener->heard.size(), 3u);
  EXPECT_EQ(listener->heard[0].safeArea.height, 1900) << "the new screen is in place when it hears";
  EXPECT_EQ(listener->heard[1].dpi, 320);
  EXPECT_EQ(listener->heard[2].width, 1170);
}

}  // namespace
}  // namespace kc::test
