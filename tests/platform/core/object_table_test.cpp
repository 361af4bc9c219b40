// The scene's table of places, which holds every object's transform: a place
// used again starts from fresh values, the hierarchy links the table keeps follow
// reparenting and destruction, and nothing is lost when the table grows while a
// pass or a hook is working on an object.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/component_type.h"
#include "platform/core/engine.h"
#include "platform/core/object_table.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/tween/tweens.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

// Enough objects to make the table move to a larger block.
constexpr int kGrowth = 3000;

Vec3 ComposedScale(const SceneObject& o) {
  return o.Parent() ? ComposedScale(*o.Parent()).Scaled(o.LocalScale()) : o.LocalScale();
}
Vec3 ComposedPosition(const SceneObject& o) {
  const SceneObject* p = o.Parent();
  return p ? ComposedPosition(*p) + ComposedScale(*p).Scaled(o.LocalPosition()) : o.LocalPosition();
}

// Makes many objects whenever it is told to, from a message or from its Awake.
class Crowd : public Component {
  KC_COMPONENT(Crowd)
 public:
  static void Describe(TypeBuilder<Crowd>& t) { t.Message("Crowd", &Crowd::MakeCrowd); }
  void Awake() override {
    if (inAwake) MakeCrowd();
  }
  void MakeCrowd() {
    Scene& scene = GetObject().GetScene();
    for (int i = 0; i < kGrowth; ++i) scene.CreateObject("Extra").SetLocalPosition({1, 1, 1});
    ++crowds;
  }
  static inline bool inAwake = false;
  int crowds = 0;
};
KC_DEFINE_COMPONENT(Crowd)

class CoreObjectTable : public test::EngineTest {
 protected:
  ~CoreObjectTable() override { Crowd::inAwake = false; }
  SceneObject& Make(const std::string& name, SceneObject* parent, Vec3 position, Vec3 scale = Vec3::One()) {
    SceneObject& o = scene().CreateObject(name);
    if (parent) o.SetParent(parent, false);
    o.SetLocalPosition(position);
    o.SetLocalScale(scale);
    return o;
  }
  void ExpectComposed(const SceneObject& o) {
    EXPECT_EQ(o.Position(), ComposedPosition(o)) << o.Name();
    EXPECT_EQ(o.WorldScale(), ComposedScale(o)) << o.Name();
  }
};

TEST_F(CoreObjectTable, APlaceUsedAgainStartsAsAnActiveRootAtTheOriginOfScaleOne) {
  SceneObject& parent = Make("Parent", nullptr, {5, 6, 7}, {2, 3, 4});
  SceneObject& child = Make("Child", &parent, {1, 2, 3}, {0.5f, 0.5f, 0.5f});
  parent.SetActive(false);
  (void)child.Position();
  const std::uint32_t places[] = {parent.Handle().place, child.Handle().place};
  scene().Destroy(parent);
  Step();

  for (const char* name : {"First", "Second"}) {
    SceneObject& fresh = scene().CreateObject(name);
    EXPECT_TRUE(fresh.Handle().place == places[0] || fresh.Handle().place == places[1]) << name;
    EXPECT_EQ(fresh.LocalPosition(), Vec3::Zero()) << name;
    EXPECT_EQ(fresh.LocalScale(), Vec3::One()) << name;
    EXPECT_EQ(fresh.Position(), Vec3::Zero()) << name;
    EXPECT_EQ(fresh.WorldScale(), Vec3::One()) << name;
    EXPECT_EQ(fresh.Parent(), nullptr) << name;
    EXPECT_TRUE(fresh.ActiveSelf()) << name;
    EXPECT_TRUE(fresh.ActiveInHierarchy()) << name;
  }
}

// Generations share their word with the flags and so wrap early; on wrapping
// they must not come to 0, which an unset handle has.
TEST(CoreObjectGenerations, RiseAndWrapPastZero) {
  const struct {
    std::uint32_t from, next;
  } cases[] = {{0, 1}, {1, 2}, {kGenerationMask - 1, kGenerationMask}, {kGenerationMask, 1}};
  for (const auto& c : cases) EXPECT_EQ(NextGeneration(c.from), c.next) << c.from;
}

TEST_F(CoreObjectTable, AChildInAReusedPlaceComposesThroughItsNewParent) {
  SceneObject& gone = Make("Gone", nullptr, {9, 9, 9}, {3, 3, 3});
  Make("GoneChild", &gone, {1, 1, 1});
  scene().Destroy(gone);
  Step();

  SceneObject& parent = Make("Parent", nullptr, {1, 2, 0}, {2, 2, 1});
  SceneObject& child = Make("Child", &parent, {1, 1, 0});
  EXPECT_EQ(child.Position(), (Vec3{3, 4, 0}));
  parent.SetLocalPosition({0, 0, 0});
  EXPECT_EQ(child.Position(), (Vec3{2, 2, 0}));
  ExpectComposed(child);
}

// A { B { C } } and the root D; each case moves C out from under B, then B goes.
struct LeaveCase {
  const char* name;
  bool keepWorld;
  bool toRoot;
};

class CoreObjectTableLeave : public CoreObjectTable, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(CoreObjectTableLeave, AChildThatLeftADestroyedParentKeepsFollowingItsNewOne) {
  SceneObject& a = Make("A", nullptr, {10, 1, 2}, {2, 3, 1});
  SceneObject& b = Make("B", &a, {1, 1, 0}, {0.5f, 2, 1});
  SceneObject& c = Make("C", &b, {2, -1, 4}, {4, 1, 2});
  SceneObject& d = Make("D", nullptr, {-3, 5, 1}, {3, 0.25f, 2});
  const Vec3 worldBefore = c.Position();
  const Vec3 scaleBefore = c.WorldScale();

  c.SetParent(GetParam().toRoot ? nullptr : &d, GetParam().keepWorld);
  scene().Destroy(b);
  Step();
  // B's place goes to a new object, which moves: nothing of it reaches C.
  SceneObject& next = Make("Next", nullptr, {50, 50, 50}, {9, 9, 9});
  next.SetLocalPosition({60, 60, 60});

  if (GetParam().keepWorld) {
    EXPECT_EQ(c.Position(), worldBefore);
    EXPECT_EQ(c.WorldScale(), scaleBefore);
  }
  ExpectComposed(c);
  a.SetLocalPosition({0, 0, 0});  // A has no children left
  d.SetLocalScale({2, 2, 2});
  d.SetLocalPosition({1, 1, 1});
  ExpectComposed(c);
  EXPECT_TRUE(c.ActiveInHierarchy());
  d.SetActive(false);
  EXPECT_EQ(c.ActiveInHierarchy(), GetParam().toRoot);
}

INSTANTIATE_TEST_SUITE_P(Ways, CoreObjectTableLeave,
                         ::testing::Values(LeaveCase{"KeepWorld", true, false}, LeaveCase{"KeepLocal", false, false},
                                           LeaveCase{"KeepWorldToRoot", true, true},
                                           LeaveCase{"KeepLocalToRoot", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreObjectTable, ALastChildDestroyedLeavesItsParentFreeToMove) {
  SceneObject& parent = Make("Parent", nullptr, {1, 0, 0}, {2, 2, 2});
  SceneObject& child = Make("Child", &parent, {1, 0, 0});
  SceneObject& stays = Make("Stays", &parent, {0, 1, 0});
  scene().Destroy(child);
  Step();
  parent.SetLocalPosition({3, 0, 0});
  EXPECT_EQ(stays.Position(), (Vec3{3, 2, 0}));
  scene().Destroy(stays);
  Step();
  // Its children are gone: moving it touches none of the places they left.
  SceneObject& next = scene().CreateObject("Next");
  parent.SetLocalPosition({4, 0, 0});
  EXPECT_EQ(next.Position(), Vec3::Zero());
  EXPECT_EQ(parent.Children().size(), 0u);
}

TEST_F(CoreObjectTable, TweensLandRightWhenTheirMessagesGrowTheTable) {
  SceneObject& parent = Make("Parent", nullptr, {0, 0, 0}, {2, 2, 1});
  SceneObject& child = Make("Child", &parent, {1, 1, 0});
  Crowd& crowd = *child.AddComponent<Crowd>();
  parent.AddComponent<Crowd>();
  Tweens& tweens = engine().GetTweens();
  // Each message makes thousands of objects between the tween's reads and writes
  // of the child's transform.
  // The parent's tween runs first in each frame, so the child ends where its own sends it.
  tweens.ScaleTo(parent, {4, 4, 1}, {.time = 0.1f, .onStart = "Crowd", .onComplete = "Crowd"});
  tweens.MoveTo(child, {4, 6, 0}, {.time = 0.1f, .onStart = "Crowd", .onUpdate = "Crowd", .onComplete = "Crowd"});
  StepSeconds(0.2);

  EXPECT_GE(crowd.crowds, 4);
  EXPECT_EQ(child.Position(), (Vec3{4, 6, 0}));
  EXPECT_EQ(parent.WorldScale(), (Vec3{4, 4, 1}));
  ExpectComposed(child);
}

TEST_F(CoreObjectTable, ObjectsMadeWhileACloneWakesLeaveItsTransformWhole) {
  SceneObject& original = Make("Original", nullptr, {1, 2, 3}, {2, 2, 2});
  SceneObject& inner = Make("Inner", &original, {1, 1, 1}, {0.5f, 1, 2});
  inner.SetActive(false);
  inner.AddComponent<Crowd>();
  Crowd::inAwake = true;

  SceneObject& clone = scene().Instantiate(original, {-4, 0, 0});
  SceneObject& cloneInner = *clone.FindChild("Inner");

  EXPECT_EQ(cloneInner.GetComponent<Crowd>()->crowds, 1);
  EXPECT_EQ(clone.LocalScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(cloneInner.LocalPosition(), (Vec3{1, 1, 1}));
  EXPECT_EQ(cloneInner.Position(), (Vec3{-2, 2, 2}));
  EXPECT_FALSE(cloneInner.ActiveSelf());
  ExpectComposed(cloneInner);
  clone.SetLocalPosition({0, 0, 0});
  ExpectComposed(cloneInner);
}

}  // namespace
}  // namespace kc
