// One frame of the engine seen from components: the order of its phases, when the
// start-up step and the frame ticks come, what a disabled component misses, and a
// fault in one hook not stopping the game.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/component_type.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/tween/tweens.h"
#include "support/engine_fixture.h"
#include "support/probe.h"

namespace kc {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using test::Note;
using test::Probe;

// Throws from every hook it has.
class Thrower : public Component {
  KC_COMPONENT(Thrower)
 public:
  static void Describe(TypeBuilder<Thrower>&) {}
  // Each message carries the name of its hook, so a log line can be traced to the one that threw.
  void Awake() override { throw std::runtime_error("boom in Awake"); }
  void Start() override { throw std::runtime_error("boom in Start"); }
  void Update() override { throw std::runtime_error("boom in Update"); }
  void OnDestroy() override { throw std::runtime_error("boom in OnDestroy"); }
};
KC_DEFINE_COMPONENT(Thrower)

// Marks the render phase in the same list.
class NotingRenderer : public FrameRenderer {
 public:
  // Emitted under the event name that Notes reads, so the render appears in sequence with the
  // hooks.
  void Render(Engine& engine) override { engine.GetTrace().Emit("note", {{"what", "render"}}); }
};

class CoreFrame : public test::ProbeTest {
 protected:
  // A one-frame tween whose completion sends "Done" to the object.
  void TweenDoneAfterOneFrame(SceneObject& object) {
    TweenOptions options;
    options.time = FrameStep();
    options.onComplete = "Done";
    engine().GetTweens().ScaleTo(object, {2, 2, 2}, options);
  }
  // This file is about the start-up steps too.
  std::vector<std::string> Notes(const std::string& objectPrefix = "") const {
    // Hides the base version and asks for Awake and Start as well, which the base leaves out
    // unless told otherwise.
    return ProbeTest::Notes(objectPrefix, StartUp::Noted);
  }

  // All parts must stand in the same error line; parts spread over several lines do not count.
  bool LoggedError(const std::vector<std::string>& parts) const {
    for (const auto& line : logs) {
      if (line.level != LogLevel::Error) continue;
      bool all = true;
      for (const auto& part : parts) all = all && line.text.find(part) != std::string::npos;
      if (all) return true;
    }
    return false;
  }
};

TEST_F(CoreFrame, OneFrameRunsStartsTicksTweensRoutinesDestructionsAndRenderInThatOrder) {
  NotingRenderer renderer;
  engine().SetRenderer(&renderer);
  Probe& a = Make("A");
  Probe& d = Make("D");
  TweenDoneAfterOneFrame(a.GetObject());
  a.StartRoutine("ticks", a.Ticks());
  // Asked for first, yet a delayed destruction comes after the frame's plain ones.
  scene().Destroy(d.GetObject(), 0.001f);
  // A is destroyed in the very frame its tween and routine run, and both still leave their notes
  // first.
  scene().Destroy(a.GetObject());

  Step();

  // Awake is noted at frame 0 because it runs inside AddComponent, before the first Step.
  EXPECT_THAT(Notes(), ElementsAre("0 A.Awake", "0 D.Awake", "1 A.Start", "1 D.Start", "1 A.Update", "1 D.Update",
                                   "1 A.Done", "1 A.tick", "1 A.OnDestroy", "1 D.OnDestroy", "1 render"));
  // The renderer is a local of this test and the engine outlives it, so the engine must let go of
  // the pointer here.
  engine().SetRenderer(nullptr);
}

TEST_F(CoreFrame, StartAndUpdateSeeThisFramesTimeAndPointer) {
  engine().SetTimeScale(0.5f);
  engine().QueuePointerEvent({PointerEvent::Kind::Down, {30, 40}});
  Probe& a = Make("A");
  struct Seen {
    long frame;
    float deltaTime;
    bool wentDown;
    Vec2 position;
  };
  std::vector<Seen> seen;
  auto look = [&](Probe& p) {
    Engine& e = p.GetEngine();
    const Pointer& pointer = e.GetPointer();
    seen.push_back({e.GetTime().frameCount, e.GetTime().deltaTime, pointer.WentDown(), pointer.Position()});
  };
  // The same function serves both hooks, so one Step leaves two entries: first what Start saw,
  // then what Update saw.
  a.onStart = look;
  a.onUpdate = look;

  Step();

  ASSERT_EQ(seen.size(), 2u);
  for (const Seen& s : seen) {
    EXPECT_EQ(s.frame, 1);
    // Delta time is already scaled: half of a fixed frame step at time scale 0.5.
    EXPECT_FLOAT_EQ(s.deltaTime, FrameStep() * 0.5f);
    EXPECT_TRUE(s.wentDown);
    EXPECT_EQ(s.position, (Vec2{30, 40}));
  }
}

// Objects are made in the order C, A, B, but their components in the order A, C, B. The notes
// follow the components.
TEST_F(CoreFrame, TicksFollowTheOrderComponentsWereMadeIn) {
  SceneObject& c = scene().CreateObject("C");
  SceneObject& a = scene().CreateObject("A");
  SceneObject& b = scene().CreateObject("B");
  a.AddComponent<Probe>();
  c.AddComponent<Probe>();
  b.AddComponent<Probe>();

  Step();

  EXPECT_THAT(Notes(), ElementsAre("0 A.Awake", "0 C.Awake", "0 B.Awake", "1 A.Start", "1 C.Start", "1 B.Start",
                                   "1 A.Update", "1 C.Update", "1 B.Update"));
}

// Where a component is made decides when its start-up step comes: always after
// the code that made it has returned, and before its first frame tick.
enum class MadeIn { StartOfAnother, UpdateOfAnother, TweenCompletion, Routine, OnDestroyOfAnother };
enum class MadeBy { AddComponent, Cloning };

struct StartUpCase {
  const char* name;
  MadeIn where;
  // The frame in which Start is expected. Awake is expected in frame 1 for every case.
  long startFrame;
};

class CoreStartUp : public CoreFrame,
                    public ::testing::WithParamInterface<std::tuple<StartUpCase, MadeBy>> {};

TEST_P(CoreStartUp, AwakeAtCreationStartBeforeTheFirstTick) {
  const auto [c, by] = GetParam();
  // The template has the same name as the object made directly, so both ways leave the same notes.
  // The template's own Probe must leave none, or an extra Awake would appear at frame 0.
  SceneObject& stored = scene().CreateTemplateObject("B", nullptr);
  stored.AddComponent<Probe>();
  // Before C++20 a lambda cannot capture a structured binding by its plain name, hence the copy by
  // = by.
  auto make = [this, by = by, &stored] {
    if (by == MadeBy::Cloning) {
      scene().Instantiate(stored, {0, 0, 0});
    } else {
      scene().CreateObject("B").AddComponent<Probe>();
    }
  };
  Probe& a = Make("A");
  switch (c.where) {
    case MadeIn::StartOfAnother:
      a.onStart = [&](Probe&) { make(); };
      break;
    case MadeIn::UpdateOfAnother:
      a.onUpdate = [&](Probe& p) {
        // Without the frame check A would make another B in each of the three frames.
        if (p.GetEngine().GetTime().frameCount == 1) make();
      };
      break;
    case MadeIn::TweenCompletion:
      TweenDoneAfterOneFrame(a.GetObject());
      a.onDone = [&](Probe&) { make(); };
      break;
    case MadeIn::Routine:
      a.StartRoutine("make", a.NextFrameThen(make));
      break;
    case MadeIn::OnDestroyOfAnother:
      a.onDestroy = [&](Probe&) { make(); };
      scene().Destroy(a.GetObject());
      break;
  }

  Step(3);

  // For a start frame of 2 this gives "1 B.Awake", "2 B.Start", "2 B.Update", "3 B.Update": the
  // first tick comes in the same frame as Start.
  std::vector<std::string> expected{"1 B.Awake", std::to_string(c.startFrame) + " B.Start"};
  for (long f = c.startFrame; f <= 3; ++f) expected.push_back(std::to_string(f) + " B.Update");
  EXPECT_THAT(Notes("B."), ElementsAreArray(expected));
}

// Only a component made in another's Start can still start in frame 1, as that frame's ticks have
// not begun. The other four places come after the start-up steps, so B waits for frame 2. Each
// place runs once with AddComponent and once with cloning.
INSTANTIATE_TEST_SUITE_P(
    Phases, CoreStartUp,
    ::testing::Combine(::testing::Values(StartUpCase{"StartOfAnother", MadeIn::StartOfAnother, 1},
                                         StartUpCase{"UpdateOfAnother", MadeIn::UpdateOfAnother, 2},
                                         StartUpCase{"TweenCompletion", MadeIn::TweenCompletion, 2},
                                         StartUpCase{"Routine", MadeIn::Routine, 2},
                                         StartUpCase{"OnDestroyOfAnother", MadeIn::OnDestroyOfAnother, 2}),
                       ::testing::Values(MadeBy::AddComponent, MadeBy::Cloning)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) == MadeBy::Cloning ? "Cloned" : "Added");
    });

// A component can be switched off three ways; each holds back its start-up step
// and its frame ticks, and switching it on again never repeats the start-up step.
struct SwitchCase {
  const char* name;
  std::function<void(Probe&, bool on)> set;
};

class CoreSwitchedOff : public CoreFrame, public ::testing::WithParamInterface<SwitchCase> {};

// Off for frames 1 to 3, on for frame 4, off for 5 and 6, on again for 7. Awake is noted even so,
// because it ran in AddComponent before the first switch.
TEST_P(CoreSwitchedOff, GetsNoStartNorTicksUntilSwitchedOn) {
  SceneObject& parent = scene().CreateObject("P");
  SceneObject& object = scene().CreateObject("B");
  object.SetParent(&parent);
  Probe& b = *object.AddComponent<Probe>();
  GetParam().set(b, false);
  Step(3);
  EXPECT_THAT(Notes(), ElementsAre("0 B.Awake"));

  GetParam().set(b, true);
  Step();
  EXPECT_THAT(Notes(), ElementsAre("0 B.Awake", "4 B.Start", "4 B.Update"));

  GetParam().set(b, false);
  Step(2);
  GetParam().set(b, true);
  Step();
  // Frame 7 brings only an Update. The missed frames are not made up for, and Start does not come
  // back.
  EXPECT_THAT(Notes(), ElementsAre("0 B.Awake", "4 B.Start", "4 B.Update", "7 B.Update"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CoreSwitchedOff,
    ::testing::Values(SwitchCase{"DisabledComponent", [](Probe& p, bool on) { p.SetEnabled(on); }},
                      SwitchCase{"InactiveObject", [](Probe& p, bool on) { p.GetObject().SetActive(on); }},
                      SwitchCase{"InactiveParent", [](Probe& p, bool on) { p.GetObject().Parent()->SetActive(on); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreFrame, ComponentSwitchedOnDuringTheTickPassStartsNextFrame) {
  Probe& b = Make("B");
  b.SetEnabled(false);
  Probe& a = Make("A");
  // A ticks after the start-up steps of frame 1 are over, so B has to wait for frame 2. It must
  // not get an Update before its Start.
  a.onUpdate = [&](Probe&) { b.SetEnabled(true); };

  Step(2);

  EXPECT_THAT(Notes("B."), ElementsAre("0 B.Awake", "2 B.Start", "2 B.Update"));
}

class CoreHookFault : public CoreFrame, public ::testing::WithParamInterface<const char*> {};

TEST_P(CoreHookFault, IsLoggedWithTheComponentAndTheGameGoesOn) {
  SceneObject& t = scene().CreateObject("T");
  t.AddComponent<Thrower>();
  // Made after the Thrower, so its hooks come later in each pass and show that a throw does not
  // cut the pass short.
  Probe& after = Make("After");
  Step(2);
  scene().Destroy(t);
  scene().Destroy(after.GetObject());
  Step();

  const std::string hook = GetParam();
  // One line must name the hook, the component type, the object in quotes and the text of the
  // exception.
  EXPECT_TRUE(LoggedError({hook, "Thrower", "\"T\"", "boom in " + hook}));
  EXPECT_THAT(Notes(), ElementsAre("0 After.Awake", "1 After.Start", "1 After.Update", "2 After.Update",
                                   "3 After.Update", "3 After.OnDestroy"));
}

// The names serve both as the hook looked for in the log and as the end of the "boom in" message,
// so they must match the Thrower's texts exactly.
INSTANTIATE_TEST_SUITE_P(Hooks, CoreHookFault, ::testing::Values("Awake", "Start", "Update", "OnDestroy"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(CoreFrame, FaultingUpdateIsCalledAgainNextFrame) {
  scene().CreateObject("T").AddComponent<Thrower>();
  Step(3);
  int updateFaults = 0;
  for (const auto& line : logs) updateFaults += line.text.find("boom in Update") != std::string::npos;
  // One fault for each of the three frames: a throwing Update does not switch its component off.
  EXPECT_EQ(updateFaults, 3);
}

}  // namespace
}  // namespace kc
