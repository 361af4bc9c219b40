/*
 * Sends pointer events at a menu squash and checks when its isPressed flag turns on: a ray cast in
 * the frame the pointer goes down must meet the squash's own hit area first, and the flag then
 * stays set. The fixture builds a main camera and a squash with a box. Tests place other hit
 * areas, run a start-up frame, then aim at world points that the camera turns into screen points.
 */
#include "decor/scr_menuPressSquash.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "support/engine_fixture.h"

namespace {

using Kind = kc::PointerEvent::Kind;

// A hit area that is never hit and counts how often a ray cast asked it.
class CountingHitArea : public kc::HitArea {
  KC_COMPONENT(CountingHitArea)
 public:
  static void Describe(kc::TypeBuilder<CountingHitArea>&) {}
  std::optional<float> Intersect(const kc::Ray&) const override {
    ++asked;
    return std::nullopt;
  }
  kc::Vec3 WorldCenter() const override { return GetObject().Position(); }
  // Mutable because Intersect is const and still has to count.
  mutable int asked = 0;
};
KC_DEFINE_COMPONENT(CountingHitArea)

// The squash object's box spans x -1..1, y -0.5..0.5 around the origin.
const kc::Vec3 kOnIt{0.5f, 0.2f, 0};
// Three units beyond the box's edge at x = 1, so a ray here misses the squash.
const kc::Vec3 kBesideIt{4, 0, 0};

class MenuPressSquashTest : public kc::test::EngineTest {
 protected:
  MenuPressSquashTest() {
    kc::SceneObject& cameraObject = scene().CreateObject("Main Camera");
    // The camera looks along z from -100, so a smaller z is nearer: a box at -10 stands in front
    // of the squash at 0, and one at 10 stands behind it.
    cameraObject.SetPosition({0, 0, -100});
    camera = cameraObject.AddComponent<kc::Camera>();
    squashObject = &scene().CreateObject("Squash");
    squashObject->AddComponent<kc::BoxHitArea>()->SetSize({2, 1, 1});
    squash = squashObject->AddComponent<scr_menuPressSquash>();
  }

  kc::SceneObject& AddBox(const std::string& name, kc::Vec3 position) {
    kc::SceneObject& object = scene().CreateObject(name);
    object.SetPosition(position);
    // Two units wide and high: centred on x = 0, y = 0 it spans -1..1 both ways and so covers
    // kOnIt at (0.5, 0.2).
    object.AddComponent<kc::BoxHitArea>()->SetSize({2, 2, 1});
    return object;
  }

  // One frame with a pointer event at a world point, as the main camera sees it.
  void Pointer(Kind kind, kc::Vec3 world) {
    engine().QueuePointerEvent({kind, camera->WorldToScreen(world)});
    Step();
  }
  // Takes two frames, and the press is decided in the first.
  void Tap(kc::Vec3 world) {
    Pointer(Kind::Down, world);
    Pointer(Kind::Up, world);
  }

  kc::Camera* camera = nullptr;
  kc::SceneObject* squashObject = nullptr;
  scr_menuPressSquash* squash = nullptr;
};

struct TapCase {
  const char* name;
  kc::Vec3 tapAt;
  std::optional<kc::Vec3> otherAreaAt;  // another hit area in the scene
  bool pressed;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failures
// instead of the struct's raw bytes.
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class MenuPressSquashTapTest : public MenuPressSquashTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(MenuPressSquashTapTest, PressedOnlyWhenItsOwnAreaIsTheNearestHit) {
  const TapCase& c = GetParam();
  if (c.otherAreaAt) AddBox("Other", *c.otherAreaAt);
  Step();  // start-up steps

  Tap(c.tapAt);

  EXPECT_EQ(squash->isPressed, c.pressed);
}

INSTANTIATE_TEST_SUITE_P(
    Taps, MenuPressSquashTapTest,
    ::testing::Values(TapCase{"OnIt", kOnIt, std::nullopt, true},
                      TapCase{"BesideIt", kBesideIt, std::nullopt, false},
                      TapCase{"OnItWithAnotherAreaInFront", kOnIt, kc::Vec3{0, 0, -10}, false},
                      TapCase{"OnItWithAnotherAreaBehind", kOnIt, kc::Vec3{0, 0, 10}, true},
                      TapCase{"OnAnotherAreaBesideIt", kBesideIt, kBesideIt, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuPressSquashTest, TakesItsOwnHitAreaBeforeTheFirstFrame) {
  // Adding the component leaves the reference empty; the start-up in the first frame fills it,
  // which is why the other tests step once before they tap.
  EXPECT_FALSE(squash->collider);
  Step();
  EXPECT_EQ(squash->collider.Get(), squashObject->GetComponent<kc::BoxHitArea>());
}

TEST_F(MenuPressSquashTest, CastsARayOnlyInFramesThePointerWentDownUntilPressed) {
  // This area never stops a ray, so its count equals the number of casts without changing what the
  // squash finds.
  auto* counter = scene().CreateObject("Counter").AddComponent<CountingHitArea>();
  Step();

  Pointer(Kind::Down, kBesideIt);
  EXPECT_EQ(counter->asked, 1);
  Step(3);  // held
  Pointer(Kind::Move, kOnIt);
  Pointer(Kind::Up, kOnIt);
  // Sliding onto the squash and letting go there adds no cast and no press, because only the frame
  // of the Down event matters.
  EXPECT_EQ(counter->asked, 1);
  EXPECT_FALSE(squash->isPressed);

  Tap(kOnIt);
  EXPECT_EQ(counter->asked, 2);
  EXPECT_TRUE(squash->isPressed);

  Tap(kOnIt);  // already pressed: nothing more to find out
  EXPECT_EQ(counter->asked, 2);
}

TEST_F(MenuPressSquashTest, StaysPressedAfterLaterTapsElsewhere) {
  Step();
  Tap(kOnIt);
  Tap(kBesideIt);
  Step(10);
  EXPECT_TRUE(squash->isPressed);
}

TEST_F(MenuPressSquashTest, DoHitPressesItWithoutATap) {
  Step();
  EXPECT_TRUE(scene().SendMessage(*squashObject, "DoHit"));
  EXPECT_TRUE(squash->isPressed);
}

TEST_F(MenuPressSquashTest, WithoutAMainCameraATapPressesNothing) {
  // The point is worked out through the same camera and would hit the squash, so the missing main
  // camera is the only thing left to prevent the press.
  const kc::Vec2 onIt = camera->WorldToScreen(kOnIt);
  camera->isMain = false;
  Step();
  engine().QueuePointerEvent({Kind::Down, onIt});
  Step();
  EXPECT_FALSE(squash->isPressed);
}

}  // namespace
