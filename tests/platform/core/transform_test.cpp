// Transforms without rotation (world values composed through the parents,
// re-parenting with and without keeping the world values) and finding objects and
// components in the scene.
#include <functional>
#include <ostream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/component_type.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/tween/tweens.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

using ::testing::ElementsAre;

// For values reached by multiplying and adding floats. Tests that need the exact result compare
// with EXPECT_EQ instead.
void ExpectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Has no data or behaviour, so the searches below can depend only on where it sits and whether its
// object is active.
class Marker : public Component {
  KC_COMPONENT(Marker)
 public:
  static void Describe(TypeBuilder<Marker>&) {}
};
KC_DEFINE_COMPONENT(Marker)

class CoreTransform : public test::EngineTest {
 protected:
  // The position and scale are local values, set after parenting, so a child's place depends on
  // its parent's scale too. Without a parent the object is left a root.
  SceneObject& Make(const std::string& name, SceneObject* parent = nullptr, Vec3 position = {},
                    Vec3 scale = Vec3::One()) {
    SceneObject& o = scene().CreateObject(name);
    if (parent) o.SetParent(parent, false);
    o.SetLocalPosition(position);
    o.SetLocalScale(scale);
    return o;
  }
};

TEST_F(CoreTransform, WorldValuesComposeEveryParent) {
  SceneObject& a = Make("A", nullptr, {10, 0, 1}, {2, 3, 1});
  SceneObject& b = Make("B", &a, {1, 1, 0}, {0.5f, 2, 1});
  SceneObject& c = Make("C", &b, {2, -1, 4}, {4, 1, 2});

  // Each parent's scale stretches the child's offset before it is added. B is at (10, 0, 1) + (2,
  // 3, 1) * (1, 1, 0) = (12, 3, 1) with scale (1, 6, 1), and C at (12, 3, 1) + (1, 6, 1) * (2, -1,
  // 4) = (14, -3, 5).
  ExpectNear(b.Position(), {12, 3, 1});
  ExpectNear(b.WorldScale(), {1, 6, 1});
  ExpectNear(c.Position(), {14, -3, 5});
  ExpectNear(c.WorldScale(), {4, 6, 2});
  EXPECT_EQ(c.LocalPosition(), (Vec3{2, -1, 4}));
}

TEST_F(CoreTransform, SettingTheWorldPositionOfAChildWorksThroughItsParents) {
  SceneObject& a = Make("A", nullptr, {10, 0, 0}, {2, 4, 1});
  SceneObject& b = Make("B", &a);

  // The local value is the offset from the parent divided by the parent's scale: (12 - 10) / 2 =
  // 1, 8 / 4 = 2 and 3 / 1 = 3.
  b.SetPosition({12, 8, 3});

  ExpectNear(b.Position(), {12, 8, 3});
  ExpectNear(b.LocalPosition(), {1, 2, 3});
}

// One way of leaving a parent. With toRoot set the new parent is null; keepWorld picks whether
// world or local values survive the move, and so which expected position and scale apply.
struct ReparentCase {
  const char* name;
  bool keepWorld;
  bool toRoot;
  Vec3 position;  // expected afterwards
  Vec3 scale;
};

class CoreReparent : public CoreTransform, public ::testing::WithParamInterface<ReparentCase> {};

TEST_P(CoreReparent, KeepsWorldOrLocalValues) {
  const ReparentCase& c = GetParam();
  SceneObject& from = Make("From", nullptr, {1, 1, 0}, {2, 2, 1});
  SceneObject& to = Make("To", nullptr, {-4, 6, 0}, {4, 0.5f, 1});
  SceneObject& o = Make("O", &from, {1, 2, 0}, {1.5f, 1, 1});
  ExpectNear(o.Position(), {3, 5, 0});
  ExpectNear(o.WorldScale(), {3, 2, 1});

  // When local values are kept, the same (1, 2, 0) is read through the new parent: (-4, 6, 0) +
  // (4, 0.5, 1) * (1, 2, 0) = (0, 7, 0), and the scale becomes (6, 0.5, 1).
  o.SetParent(c.toRoot ? nullptr : &to, c.keepWorld);

  EXPECT_EQ(o.Parent(), c.toRoot ? nullptr : &to);
  EXPECT_THAT(from.Children(), ::testing::IsEmpty());
  if (c.toRoot) {
    // An object that becomes a root joins the end of the root list, whatever its place was before.
    EXPECT_EQ(scene().Roots().back(), &o);
  } else {
    EXPECT_THAT(to.Children(), ElementsAre(&o));
  }
  ExpectNear(o.Position(), c.position);
  ExpectNear(o.WorldScale(), c.scale);
}

// GoogleTest builds the test names from the case names, so these must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Ways, CoreReparent,
    ::testing::Values(ReparentCase{"KeepWorld", true, false, {3, 5, 0}, {3, 2, 1}},
                      ReparentCase{"KeepLocal", false, false, {0, 7, 0}, {6, 0.5f, 1}},
                      ReparentCase{"KeepWorldToRoot", true, true, {3, 5, 0}, {3, 2, 1}},
                      ReparentCase{"KeepLocalToRoot", false, true, {1, 2, 0}, {1.5f, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreTransform, ParentingUnderYourOwnDescendantIsRefused) {
  SceneObject& a = Make("A");
  SceneObject& b = Make("B", &a);
  SceneObject& c = Make("C", &b);

  // Either call would close a loop in the parent chain, and a walk up the parents, such as
  // ComposedScale makes, would then not end. Both must leave the hierarchy as it was.
  a.SetParent(&c);
  a.SetParent(&a);

  EXPECT_EQ(a.Parent(), nullptr);
  EXPECT_THAT(c.Children(), ::testing::IsEmpty());
  EXPECT_EQ(b.Parent(), &a);
}

// World values are kept once worked out. Each case changes the hierarchy
// A { B { C } } (and the root D) after every world value has been read, and then
// every object's world values must be what composing its chain afresh gives.
Vec3 ComposedPosition(const SceneObject& o);
// Works from local values and parents only. Reading WorldScale here would compare the kept values
// with themselves and hide a stale one.
Vec3 ComposedScale(const SceneObject& o) {
  return o.Parent() ? ComposedScale(*o.Parent()).Scaled(o.LocalScale()) : o.LocalScale();
}
// Repeats the whole walk up the chain for each object. Results are compared with EXPECT_EQ, so the
// order of the arithmetic matters here: regrouping it could change the last bits.
Vec3 ComposedPosition(const SceneObject& o) {
  const SceneObject* p = o.Parent();
  return p ? ComposedPosition(*p) + ComposedScale(*p).Scaled(o.LocalPosition()) : o.LocalPosition();
}

// GoogleTest finds PrintTo through the argument's type and shows the case by name, where it would
// otherwise dump the bytes of the struct.
struct KeptWorldCase {
  const char* name;
  std::function<void(SceneObject& a, SceneObject& b, SceneObject& c, SceneObject& d)> change;
  friend void PrintTo(const KeptWorldCase& c, std::ostream* os) { *os << c.name; }
};

class CoreKeptWorld : public CoreTransform, public ::testing::WithParamInterface<KeptWorldCase> {};

TEST_P(CoreKeptWorld, FollowsEveryChangeAboveIt) {
  SceneObject& a = Make("A", nullptr, {10, 1, 2}, {2, 3, 1});
  SceneObject& b = Make("B", &a, {1, 1, 0}, {0.5f, 2, 1});
  SceneObject& c = Make("C", &b, {2, -1, 4}, {4, 1, 2});
  SceneObject& d = Make("D", nullptr, {-3, 5, 1}, {3, 0.25f, 2});
  SceneObject* all[] = {&a, &b, &c, &d};
  // The reads are there for their effect: they get the world values worked out and kept, so a
  // change that fails to renew them shows up below.
  for (SceneObject* o : all) (void)o->Position(), (void)o->WorldScale();

  // Twice, so a second change on top of values kept after the first is seen too.
  for (int round = 0; round < 2; ++round) {
    // The re-parenting cases look at B's current parent, so the second round takes B back from D
    // to A.
    GetParam().change(a, b, c, d);
    for (SceneObject* o : all) {
      EXPECT_EQ(o->Position(), ComposedPosition(*o)) << o->Name() << ", round " << round;
      EXPECT_EQ(o->WorldScale(), ComposedScale(*o)) << o->Name() << ", round " << round;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CoreKeptWorld,
    ::testing::Values(
        KeptWorldCase{"RootMoves", [](auto& a, auto&, auto&, auto&) { a.SetLocalPosition(a.LocalPosition() + Vec3{1, 2, 3}); }},
        KeptWorldCase{"RootScales", [](auto& a, auto&, auto&, auto&) { a.SetLocalScale(a.LocalScale().Scaled({2, 0.5f, 3})); }},
        KeptWorldCase{"MiddleMovesInTheWorld", [](auto&, auto& b, auto&, auto&) { b.SetPosition(b.Position() + Vec3{-2, 1, 0}); }},
        KeptWorldCase{"MiddleScales", [](auto&, auto& b, auto&, auto&) { b.SetLocalScale(b.LocalScale().Scaled({3, 3, 1})); }},
        // The leaf first, then what is above it: the leaf's kept value is stale again.
        KeptWorldCase{"LeafThenRootMove",
                      [](auto& a, auto&, auto& c, auto&) {
                        // C is read between the two moves so that its world position is kept
                        // again. Without that read it would still be stale from its own move, and
                        // a missed update from the root would go unnoticed.
                        c.SetLocalPosition(c.LocalPosition() + Vec3{1, 0, 0});
                        (void)c.Position();
                        a.SetLocalPosition(a.LocalPosition() + Vec3{0, 1, 0});
                      }},
        KeptWorldCase{"MiddleMovesUnderTheOtherRoot",
                      [](auto& a, auto& b, auto&, auto& d) { b.SetParent(b.Parent() == &a ? &d : &a, false); }},
        KeptWorldCase{"MiddleKeepsItsWorldUnderTheOtherRoot",
                      [](auto& a, auto& b, auto&, auto& d) { b.SetParent(b.Parent() == &a ? &d : &a, true); }},
        KeptWorldCase{"MiddleBecomesARootThenMoves",
                      [](auto&, auto& b, auto&, auto&) {
                        // With local values kept, B's local position turns into its world
                        // position. In the second round B is already a root, so only the move
                        // changes anything.
                        b.SetParent(nullptr, false);
                        b.SetLocalPosition(b.LocalPosition() + Vec3{5, 0, 0});
                      }},
        // A change of the old parent no longer reaches the object.
        KeptWorldCase{"OldParentMovesAfterTheMove",
                      [](auto& a, auto& b, auto&, auto& d) {
                        // Taken before SetParent, after which b.Parent() gives the new parent. It
                        // can be dereferenced because this case only moves B between A and D.
                        SceneObject& old = *b.Parent();
                        b.SetParent(&old == &a ? &d : &a, false);
                        old.SetLocalPosition(old.LocalPosition() + Vec3{7, 7, 7});
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreTransform, KeptWorldValuesOfAClonedHierarchyAreItsOwn) {
  SceneObject& a = Make("A", nullptr, {1, 2, 0}, {2, 2, 1});
  SceneObject& b = Make("B", &a, {1, 1, 0});
  (void)b.Position();

  // B's world position is read before the cloning, so there is a kept value that a clone could
  // wrongly share. The clone's B belongs at (-5, 0, 0) + (2, 2, 1) * (1, 1, 0) = (-3, 2, 0), while
  // the original follows A to (102, 2, 0).
  SceneObject& clone = scene().Instantiate(a, {-5, 0, 0});
  SceneObject& cloneB = *clone.FindChild("B");
  a.SetLocalPosition({100, 0, 0});

  EXPECT_EQ(cloneB.Position(), (Vec3{-3, 2, 0}));
  EXPECT_EQ(b.Position(), (Vec3{102, 2, 0}));
}

TEST_F(CoreTransform, AChildAndItsParentTweenedInOneFrameEndWhereTheirTweensSend) {
  SceneObject& parent = Make("Parent", nullptr, {0, 0, 0}, {2, 2, 1});
  SceneObject& child = Make("Child", &parent, {1, 1, 0});
  // The parent's tween runs first each frame, then the child's sets its world
  // position through the parent's new place.
  engine().GetTweens().MoveTo(parent, {4, 0, 0}, {.time = 0.25f});
  // The target is a world position. With the parent at (4, 0, 0) and scale 2, the child ends at
  // local (-2, 3, 0), which has to be worked out from the parent's place in that same frame.
  engine().GetTweens().MoveTo(child, {0, 6, 0}, {.time = 0.25f});
  Step(5);
  EXPECT_EQ(child.Position(), ComposedPosition(child));

  // Longer than either tween, so both have ended and the exact targets can be expected.
  StepSeconds(0.5);
  EXPECT_EQ(parent.Position(), (Vec3{4, 0, 0}));
  EXPECT_EQ(child.Position(), (Vec3{0, 6, 0}));
  EXPECT_EQ(child.Position(), ComposedPosition(child));
}

class CoreFind : public CoreTransform {
 protected:
  // R1 { A { X(deep) }, X(shallow) }, R2 { X(other root) }, made so that creation
  // order and hierarchy order differ.
  CoreFind() {
    // R2 is made first, so its X leads the search. Under R1, A is added before the shallow X, so
    // the deep X comes ahead of it although it is made last.
    r2 = &Make("R2");
    otherRootX = &Make("X", r2);
    r1 = &Make("R1");
    a = &Make("A", r1);
    shallowX = &Make("X", r1);
    deepX = &Make("X", a);
  }
  SceneObject *r1, *r2, *a, *deepX, *shallowX, *otherRootX;
};

TEST_F(CoreFind, FindsTheFirstActiveObjectDepthFirstInHierarchyOrder) {
  EXPECT_EQ(scene().Find("X"), otherRootX);
  // Each step switches off what leads to the current match, so the next one in search order shows.
  // The X under R2 is still active itself; its inactive parent is enough to hide it.
  r2->SetActive(false);
  EXPECT_EQ(scene().Find("X"), deepX);
  a->SetActive(false);
  EXPECT_EQ(scene().Find("X"), shallowX);
  shallowX->SetActive(false);
  EXPECT_EQ(scene().Find("X"), nullptr);
  EXPECT_EQ(scene().Find("A"), nullptr);
  EXPECT_EQ(scene().Find("R1"), r1);
  EXPECT_EQ(scene().Find("Nobody"), nullptr);
}

// Covers both searches, by name and by component type, since a template must stay out of each.
TEST_F(CoreFind, FindsNoTemplate) {
  scene().CreateTemplateObject("Stored", nullptr).AddComponent<Marker>();
  EXPECT_EQ(scene().Find("Stored"), nullptr);
  EXPECT_EQ(scene().FindComponent<Marker>(), nullptr);
}

TEST_F(CoreFind, FindComponentSearchesActiveObjectsDepthFirst) {
  EXPECT_EQ(scene().FindComponent<Marker>(), nullptr);
  // Added in an order that differs from the search order, so a search that went by the age of the
  // components would give another answer.
  Marker* shallow = shallowX->AddComponent<Marker>();
  Marker* deep = deepX->AddComponent<Marker>();
  Marker* onInactiveRoot = otherRootX->AddComponent<Marker>();
  r2->SetActive(false);

  EXPECT_EQ(scene().FindComponent<Marker>(), deep);
  a->SetActive(false);
  EXPECT_EQ(scene().FindComponent<Marker>(), shallow);
  r2->SetActive(true);
  EXPECT_EQ(scene().FindComponent<Marker>(), onInactiveRoot);
}

}  // namespace
}  // namespace kc
