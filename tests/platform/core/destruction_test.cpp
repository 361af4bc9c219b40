// Destruction: it takes effect at the end of the frame, takes the children along,
// runs OnDestroy once, can wait for game time, and leaves no reference dangling.
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/component_type.h"
#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "support/engine_fixture.h"
#include "support/probe.h"

namespace kc {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using test::Probe;

// Asks the scene to destroy objects and components, at once or after a delay, and checks the
// outcome from three sides: the notes Probe hooks leave, the "destroy" trace events and whether a
// Ref still finds its target. Each Ref is taken before the request, because the plain references
// to a destroyed object or component must not be used after the Step that carries it out. Other is
// a second component type that leaves no notes.
class Other : public Component {
  KC_COMPONENT(Other)
 public:
  static void Describe(TypeBuilder<Other>&) {}
};
KC_DEFINE_COMPONENT(Other)

class CoreDestroy : public test::ProbeTest {};

TEST_F(CoreDestroy, ObjectStaysForTheRestOfTheFrameAndIsAbsentAfterIt) {
  Probe& a = Make("A");
  Probe& b = Make("B");
  const Ref<SceneObject> object(&b.GetObject());
  const Ref<Probe> component(&b);
  a.onUpdate = [&](Probe& self) {
    // The request is limited to frame 1. A goes on updating in frame 2, when b no longer refers to
    // a live component.
    if (self.GetEngine().GetTime().frameCount == 1) scene().Destroy(b.GetObject());
  };
  bool foundAfterTheRequest = false, referencedAfterTheRequest = false;
  // B was made after A, so its Update runs later in the same frame and sees the scene just after
  // the request.
  b.onUpdate = [&](Probe&) {
    foundAfterTheRequest = scene().Find("B") != nullptr;
    referencedAfterTheRequest = object.Exists() && component.Exists() && object->GetComponent<Probe>() == &b;
  };

  Step();

  EXPECT_TRUE(foundAfterTheRequest);
  EXPECT_TRUE(referencedAfterTheRequest);
  EXPECT_THAT(Notes(), ElementsAre("1 A.Update", "1 B.Update", "1 B.OnDestroy"));
  EXPECT_FALSE(object.Exists());
  EXPECT_EQ(object.Get(), nullptr);
  EXPECT_FALSE(component);
  EXPECT_EQ(scene().Find("B"), nullptr);
  const auto destroyed = EventsNamed("destroy");
  ASSERT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(destroyed[0]["object"], "B");
  EXPECT_EQ(destroyed[0]["f"], 1);

  Step();
  // Only A adds a note in the second frame: B neither ticks nor gets OnDestroy again.
  EXPECT_THAT(Notes(), ElementsAre("1 A.Update", "1 B.Update", "1 B.OnDestroy", "2 A.Update"));
}

// P holds C and K, G hangs below C, and S is a root of its own. Destroying C must take G along and
// leave P, K and S.
TEST_F(CoreDestroy, DestroyingAnObjectTakesItsWholeSubtreeAndNothingElse) {
  Probe& p = Make("P");
  Probe& c = Make("C", &p.GetObject());
  Probe& g = Make("G", &c.GetObject());
  Probe& k = Make("K", &p.GetObject());
  Probe& s = Make("S");
  const Ref<SceneObject> child(&c.GetObject()), grandchild(&g.GetObject());
  const Ref<Probe> grandchildProbe(&g);

  scene().Destroy(c.GetObject());
  Step();

  EXPECT_FALSE(child);
  EXPECT_FALSE(grandchild);
  EXPECT_FALSE(grandchildProbe);
  // The destroyed child also leaves its parent's list, so walking the children never meets a dead
  // object.
  EXPECT_THAT(p.GetObject().Children(), ElementsAre(&k.GetObject()));
  EXPECT_EQ(CountNotes("C.OnDestroy"), 1);
  EXPECT_EQ(CountNotes("G.OnDestroy"), 1);
  EXPECT_EQ(CountNotes("P.OnDestroy") + CountNotes("K.OnDestroy") + CountNotes("S.OnDestroy"), 0);

  const Ref<SceneObject> parent(&p.GetObject()), sibling(&k.GetObject()), other(&s.GetObject());
  scene().Destroy(p.GetObject());
  Step();
  EXPECT_FALSE(parent);
  EXPECT_FALSE(sibling);
  EXPECT_TRUE(other);
  EXPECT_THAT(scene().Roots(), ElementsAre(&s.GetObject()));
}

TEST_F(CoreDestroy, DestroyingAComponentLeavesItsObjectAndTheOtherComponents) {
  Probe& p = Make("A");
  SceneObject& object = p.GetObject();
  Other* other = object.AddComponent<Other>();
  const Ref<Probe> probe(&p);

  // This passes the component, not its object, so only the Probe goes. It still gets its Update in
  // frame 1, as the notes below show.
  scene().Destroy(p);
  Step();

  EXPECT_FALSE(probe);
  EXPECT_EQ(object.GetComponent<Probe>(), nullptr);
  EXPECT_EQ(object.GetComponent<Other>(), other);
  EXPECT_EQ(scene().Find("A"), &object);
  EXPECT_THAT(Notes(), ElementsAre("1 A.Update", "1 A.OnDestroy"));
}

// However often and however destruction is asked for, OnDestroy runs once.
struct TwiceCase {
  const char* name;
  // Receives the target and its parent, so a case can choose what to destroy, in which order and
  // with what delay.
  std::function<void(Scene&, Probe& target, SceneObject& parent)> request;
};

class CoreDestroyOnce : public CoreDestroy, public ::testing::WithParamInterface<TwiceCase> {};

TEST_P(CoreDestroyOnce, RunsOnDestroyOnce) {
  Probe& parent = Make("P");
  Probe& target = Make("X", &parent.GetObject());
  const Ref<Probe> ref(&target);

  GetParam().request(scene(), target, parent.GetObject());
  // Thirty frames are half a second at normal speed, well past the longest delay in the table, 0.2
  // seconds or 12 frames. A leftover request that ran OnDestroy again would show up in the count.
  Step(30);

  EXPECT_FALSE(ref);
  EXPECT_EQ(CountNotes("X.OnDestroy"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, CoreDestroyOnce,
    ::testing::Values(TwiceCase{"ObjectTwice",
                                [](Scene& s, Probe& t, SceneObject&) {
                                  s.Destroy(t.GetObject());
                                  s.Destroy(t.GetObject());
                                }},
                      TwiceCase{"ObjectAndItsComponent",
                                [](Scene& s, Probe& t, SceneObject&) {
                                  // Destroying the object would take this component along anyway,
                                  // so it is reached by two requests in one frame.
                                  s.Destroy(t);
                                  s.Destroy(t.GetObject());
                                }},
                      TwiceCase{"ChildThenParent",
                                [](Scene& s, Probe& t, SceneObject& parent) {
                                  s.Destroy(t.GetObject());
                                  s.Destroy(parent);
                                }},
                      TwiceCase{"ParentThenChild",
                                [](Scene& s, Probe& t, SceneObject& parent) {
                                  s.Destroy(parent);
                                  s.Destroy(t.GetObject());
                                }},
                      TwiceCase{"NowAndLater",
                                [](Scene& s, Probe& t, SceneObject&) {
                                  // The plain request wins at the end of the first frame. When the
                                  // delayed one falls due about six frames later, its target is
                                  // already gone.
                                  s.Destroy(t.GetObject(), 0.1f);
                                  s.Destroy(t.GetObject());
                                }},
                      TwiceCase{"LaterTwice",
                                [](Scene& s, Probe& t, SceneObject&) {
                                  s.Destroy(t.GetObject(), 0.1f);
                                  s.Destroy(t.GetObject(), 0.2f);
                                }},
                      TwiceCase{"AgainFromItsOwnOnDestroy",
                                [](Scene& s, Probe& t, SceneObject&) {
                                  // The handler runs while its object is already being destroyed,
                                  // so this request must not start a second round.
                                  t.onDestroy = [&s](Probe& self) { s.Destroy(self.GetObject()); };
                                  s.Destroy(t.GetObject());
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// A delayed destruction happens at the end of the first frame at least `delay`
// seconds of game time after the request.
struct DelayCase {
  const char* name;
  float delay;
  float timeScale;
  int framesBeforeRequest;
  // An absolute frame number, not a distance from the request: 10 frames before it and a delay of
  // 30 frames give 40.
  long expectedFrame;
};

class CoreDestroyLater : public CoreDestroy, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(CoreDestroyLater, HappensAtTheFirstFrameTheDelayHasPassed) {
  const DelayCase& c = GetParam();
  Probe& target = Make("X");
  const Ref<SceneObject> ref(&target.GetObject());
  engine().SetTimeScale(c.timeScale);
  Step(c.framesBeforeRequest);

  // The loop below gives up five frames after the expected one, so a target that is never
  // destroyed fails the test instead of hanging it.
  scene().Destroy(target.GetObject(), c.delay);
  while (ref && engine().GetTime().frameCount < c.expectedFrame + 5) Step();

  // The loop ends as soon as the reference is empty, so the frame count is the frame of the
  // destruction. Both an early and a late one fail here.
  EXPECT_EQ(engine().GetTime().frameCount, c.expectedFrame);
  EXPECT_FALSE(ref);
  const auto destroyed = EventsNamed("destroy");
  ASSERT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(destroyed[0]["f"], c.expectedFrame);
}

// Each frame adds 1/60 second times the time scale. Half a second therefore takes 30 frames at
// scale 1, 60 at scale 0.5 and 15 at scale 2. ExactlyOneFrame expects frame 1 because a delay that
// has just been reached counts as passed.
INSTANTIATE_TEST_SUITE_P(Delays, CoreDestroyLater,
                         ::testing::Values(DelayCase{"HalfASecond", 0.5f, 1, 0, 30},
                                           DelayCase{"HalfASecondAskedMidRun", 0.5f, 1, 10, 40},
                                           DelayCase{"LessThanAFrame", 0.001f, 1, 0, 1},
                                           DelayCase{"ExactlyOneFrame", 1.0f / 60, 1, 0, 1},
                                           DelayCase{"AtHalfSpeed", 0.5f, 0.5f, 0, 60},
                                           DelayCase{"AtDoubleSpeed", 0.5f, 2, 0, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreDestroy, TimeScaleZeroHoldsADelayedDestruction) {
  Probe& target = Make("X");
  const Ref<SceneObject> ref(&target.GetObject());
  scene().Destroy(target.GetObject(), 0.1f);
  engine().SetTimeScale(0);
  // At scale zero no game time passes, so 300 frames use up nothing of the 0.1 second delay.
  Step(300);
  EXPECT_TRUE(ref);

  engine().SetTimeScale(1);
  // The delay is worth six frames at normal speed: after five the object is still there, and the
  // next one ends it.
  Step(5);
  EXPECT_TRUE(ref);
  Step();
  EXPECT_FALSE(ref);
}

TEST_F(CoreDestroy, DelayedRequestMadeInUpdateCountsFromThatFrame) {
  Probe& target = Make("X");
  const Ref<SceneObject> ref(&target.GetObject());
  target.onUpdate = [&](Probe& self) {
    if (self.GetEngine().GetTime().frameCount == 3) scene().Destroy(self.GetObject(), 0.25f);
  };
  // The delay runs from frame 3, and 0.25 seconds are 15 frames, so the object lasts through frame
  // 17 and goes at the end of frame 18.
  Step(17);
  EXPECT_TRUE(ref);
  Step();
  EXPECT_FALSE(ref);
}

// Destruction asked for inside OnDestroy still ends this frame, whichever kind of
// destruction ran the handler.
class CoreDestroyChain : public CoreDestroy, public ::testing::WithParamInterface<float> {};

TEST_P(CoreDestroyChain, DestructionAskedForInOnDestroyEndsTheSameFrame) {
  Probe& first = Make("First");
  Probe& second = Make("Second");
  const Ref<SceneObject> secondRef(&second.GetObject());
  // Second is requested only while First is being destroyed, so the frame has to pick up requests
  // that arrive during its own destruction step.
  first.onDestroy = [&](Probe&) { scene().Destroy(second.GetObject()); };

  scene().Destroy(first.GetObject(), GetParam());
  Step();

  EXPECT_FALSE(secondRef);
  // Both Updates come before either OnDestroy, and Second follows First within frame 1 for the
  // plain and the delayed request alike.
  EXPECT_THAT(Notes(), ElementsAre("1 First.Update", "1 Second.Update", "1 First.OnDestroy", "1 Second.OnDestroy"));
}

INSTANTIATE_TEST_SUITE_P(NowOrDelayed, CoreDestroyChain, ::testing::Values(0.0f, 0.001f),
                         [](const auto& info) { return std::string(info.param > 0 ? "Delayed" : "Now"); });

TEST_F(CoreDestroy, ReferencesAreAbsentOnceTheEngineIsGone) {
  Probe& p = Make("P");
  Probe& c = Make("C", &p.GetObject());
  SceneObject& stored = scene().CreateTemplateObject("Stored", nullptr);
  Other* storedComponent = stored.AddComponent<Other>();
  // Being kept across scenes must not keep the object alive past its engine.
  p.GetObject().KeepAcrossScenes();
  const Ref<SceneObject> root(&p.GetObject()), child(&c.GetObject()), storedRef(&stored);
  const Ref<Probe> component(&c);
  const Ref<Other> storedComponentRef(storedComponent);
  Step();

  // From here on p, c, stored and storedComponent refer to things that are gone, so only the Refs
  // may be asked.
  Restart();

  EXPECT_FALSE(root);
  EXPECT_FALSE(child);
  EXPECT_FALSE(storedRef);
  EXPECT_FALSE(component);
  EXPECT_FALSE(storedComponentRef);
  EXPECT_EQ(component.Get(), nullptr);
  // scene() now gives the scene of the restarted engine, which begins without roots.
  EXPECT_THAT(scene().Roots(), IsEmpty());
}

TEST_F(CoreDestroy, TemplatesCannotBeDestroyed) {
  SceneObject& stored = scene().CreateTemplateObject("Stored", nullptr);
  const Ref<SceneObject> ref(&stored);

  scene().Destroy(stored);
  scene().Destroy(stored, 0.01f);
  // Three frames are 0.05 seconds, enough for the 0.01 second request to have fallen due if it had
  // been accepted.
  Step(3);

  EXPECT_TRUE(ref);
  EXPECT_TRUE(Logged(LogLevel::Error, "Stored"));
  EXPECT_THAT(EventsNamed("destroy"), IsEmpty());
}

TEST_F(CoreDestroy, AHandleNamesItsObjectUntilItIsGoneAndNeverTheOneInItsPlace) {
  SceneObject& first = scene().CreateObject("First");
  const ObjectHandle handle = first.Handle();
  EXPECT_EQ(scene().Resolve(handle), &first);
  // A handle that was never given an object resolves to null, not to whatever holds the first
  // place.
  EXPECT_EQ(scene().Resolve(ObjectHandle{}), nullptr);

  scene().Destroy(first);
  EXPECT_EQ(scene().Resolve(handle), &first) << "destruction waits for the end of the frame";
  Step();
  EXPECT_EQ(scene().Resolve(handle), nullptr);

  // The freed place goes to the next object made, under a new generation.
  SceneObject& next = scene().CreateObject("Next");
  // The place alone cannot tell the two objects apart. The whole handle differs, so the old one
  // resolves to null instead of to Next.
  EXPECT_EQ(next.Handle().place, handle.place);
  EXPECT_NE(next.Handle(), handle);
  EXPECT_EQ(scene().Resolve(handle), nullptr);
  EXPECT_EQ(scene().Resolve(next.Handle()), &next);
}

}  // namespace
}  // namespace kc
