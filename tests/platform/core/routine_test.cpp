// Stepped routines: when each step runs, waits in game time, stopping by name,
// ending with their component, and faults inside them.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/component_type.h"
#include "platform/core/engine.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "support/engine_fixture.h"
#include "support/probe.h"

namespace kc {
namespace {

using ::testing::ElementsAre;

// Components write what happens to them into the trace, so one list shows every
// step in the order it ran, each with the frame it ran in.
void Note(const Component& c, const std::string& what) {
  // Only the text is passed here. The frame number that Notes and FrameOf read from "f" is added
  // by the trace.
  c.GetEngine().GetTrace().Emit("note", {{"what", what}});
}

// FrameGuard needs only a pointer to Host, while Host's routines hold a FrameGuard by value. So
// Host is declared here, and the guard's destructor is defined after Host is complete.
class Host;

// Lives in a routine's frame; its destructor logs when the frame is released, and
// reaches the component to do so, which must still exist at that moment.
struct FrameGuard {
  Host* host;
  ~FrameGuard();
};

class Host : public Component {
  KC_COMPONENT(Host)
 public:
  static void Describe(TypeBuilder<Host>&) {}

  std::function<void(Host&)> onUpdate;
  // The check is needed because calling an empty std::function throws, and most tests leave
  // onUpdate unset.
  void Update() override {
    if (onUpdate) onUpdate(*this);
  }

  // Notes "<label> <i>" at each step, then ends after step `last` (never when negative).
  Routine Steps(std::string label, int last = -1) {
    // The label is a by-value parameter, so it lives in the routine's frame and stays valid after
    // the caller's string is gone. With last = 3 the notes are 0 to 3, and the routine ends right
    // after the fourth without yielding again.
    for (int i = 0;; ++i) {
      Note(*this, label + " " + std::to_string(i));
      if (i == last) co_return;
      co_await NextFrame{};
    }
  }
  Routine Waits(float seconds) {
    co_await WaitSeconds{seconds};
    Note(*this, "waited");
  }
  Routine Guarded() {
    // The guard is a local of an endless loop, so it is destroyed only when the suspended frame
    // itself is released. That makes its log line a marker for the release.
    FrameGuard guard{this};
    for (;;) {
      Note(*this, "guarded step");
      co_await NextFrame{};
    }
  }
  Routine StopsItself() {
    Note(*this, "stopping");
    // The stop is asked for while this routine is still executing, so it runs on to the next
    // co_await and is not resumed from there. The last note must therefore never appear.
    StopRoutine("self");
    co_await NextFrame{};
    Note(*this, "resumed after stopping");
  }
  Routine DestroysItsObject() {
    co_await NextFrame{};
    // Destroy is a request that takes effect later in the frame, so the component is still usable
    // for the note below. The routine is then released at its next suspension point and not
    // resumed.
    GetObject().GetScene().Destroy(GetObject());
    Note(*this, "went on after the request");
    co_await NextFrame{};
    Note(*this, "resumed after destruction");
  }
  Routine Throws(int atStep) {
    for (int i = 0;; ++i) {
      // The throw comes before the note, so step atStep leaves no note. With 0 the exception is
      // raised inside StartRoutine, with 2 in the resumption of frame 2, after the notes 0 and 1.
      if (i == atStep) throw std::runtime_error("routine broke");
      Note(*this, "throws " + std::to_string(i));
      co_await NextFrame{};
    }
  }
  Routine StartsAnother() {
    co_await NextFrame{};
    // The inner routine runs its first step inside this call, so its note comes before the outer
    // one's.
    StartRoutine("inner", Steps("inner"));
    Note(*this, "outer after start");
  }
};
KC_DEFINE_COMPONENT(Host)

FrameGuard::~FrameGuard() { host->GetEngine().GetLog().Info("frame released by " + host->GetObject().Name()); }

// Notes() reads the list back as "<frame> <what>".
class CoreRoutine : public test::ProbeTest {
 protected:
  Host& Make(const std::string& name, SceneObject* parent = nullptr) {
    SceneObject& o = scene().CreateObject(name);
    if (parent) o.SetParent(parent);
    return *o.AddComponent<Host>();
  }
  // The frames the log had `text` in (the log also goes to the trace).
  std::vector<long> FramesLogged(const std::string& text) const {
    std::vector<long> frames;
    for (const auto& e : EventsNamed("log"))
      if (e["text"] == text) frames.push_back(e["f"].get<long>());
    return frames;
  }
  long FrameOf(const std::string& what) const {
    for (const auto& e : EventsNamed("note"))
      if (e["what"] == what) return e["f"].get<long>();
    return -1;
  }
};

// The engine is at frame 0 until the first Step, so the first note carries 0. Step 3 is the last,
// and frames 4 and 5 add nothing.
TEST_F(CoreRoutine, FirstStepRunsInsideStartRoutineAndEachNextFrameResumesOnce) {
  Host& h = Make("H");

  h.StartRoutine("steps", h.Steps("s", 3));
  EXPECT_THAT(Notes(), ElementsAre("0 s 0"));
  EXPECT_TRUE(h.IsRoutineRunning("steps"));

  Step(5);
  EXPECT_THAT(Notes(), ElementsAre("0 s 0", "1 s 1", "2 s 2", "3 s 3"));
  EXPECT_FALSE(h.IsRoutineRunning("steps"));
}

// The update and the routines' turn belong to the same frame, so a routine started in Update of
// frame 2 must be passed over in that frame. Otherwise "2 s 1" would appear.
TEST_F(CoreRoutine, StartedInUpdateResumesInTheNextFrame) {
  Host& h = Make("H");
  h.onUpdate = [](Host& self) {
    if (self.GetEngine().GetTime().frameCount == 2) self.StartRoutine("steps", self.Steps("s", 2));
  };
  Step(5);
  EXPECT_THAT(Notes(), ElementsAre("2 s 0", "3 s 1", "4 s 2"));
}

TEST_F(CoreRoutine, RoutineStartedByAnotherRoutineStepsOnceInThatFrame) {
  Host& h = Make("H");
  h.StartRoutine("outer", h.StartsAnother());
  Step(3);
  // The inner routine is added while the routines of frame 1 are being stepped. It has one note in
  // that frame and not two, so the running pass does not pick up what it has just gained.
  EXPECT_THAT(Notes(), ElementsAre("1 inner 0", "1 outer after start", "2 inner 1", "3 inner 2"));
}

// The expected frame is counted from the start of the run and not from the start of the wait.
struct WaitCase {
  const char* name;
  float seconds;
  float timeScale;
  int framesBeforeStart;
  long expectedFrame;
};

class CoreRoutineWait : public CoreRoutine, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(CoreRoutineWait, ResumesAtTheFirstFrameTheWaitHasPassed) {
  const WaitCase& c = GetParam();
  Host& h = Make("H");
  engine().SetTimeScale(c.timeScale);
  Step(c.framesBeforeStart);
  h.StartRoutine("wait", h.Waits(c.seconds));
  // Runs three frames past the expected one, so a wait that ends late is still noted and the
  // failure shows its frame. StartedMidRun steps 3 and then 24 + 3 - 3 = 24 more, 27 in all.
  Step(static_cast<int>(c.expectedFrame) + 3 - c.framesBeforeStart);
  EXPECT_EQ(FrameOf("waited"), c.expectedFrame);
}

INSTANTIATE_TEST_SUITE_P(Waits, CoreRoutineWait,
                         ::testing::Values(WaitCase{"TenthOfASecond", 0.1f, 1, 0, 6},
                                           WaitCase{"ZeroStillYieldsAFrame", 0.0f, 1, 0, 1},
                                           WaitCase{"StartedMidRun", 0.35f, 1, 3, 24},
                                           WaitCase{"AtHalfSpeed", 0.1f, 0.5f, 0, 12},
                                           WaitCase{"AtDoubleSpeed", 0.5f, 2, 0, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

// Frames go on being counted while game time stands still, so the stepping routine reaches step
// 100 in frame 100. The wait has used up nothing by then and needs its full 6 frames afterwards,
// ending in frame 106.
TEST_F(CoreRoutine, TimeScaleZeroHoldsAWaitButNotANextFrame) {
  Host& h = Make("H");
  h.StartRoutine("wait", h.Waits(0.1f));
  h.StartRoutine("steps", h.Steps("s"));
  engine().SetTimeScale(0);
  Step(100);
  EXPECT_EQ(FrameOf("waited"), -1);
  EXPECT_EQ(FrameOf("s 100"), 100);

  engine().SetTimeScale(1);
  Step(6);
  EXPECT_EQ(FrameOf("waited"), 106);
}

TEST_F(CoreRoutine, StopRoutineStopsEveryRoutineOfThatNameOnThatComponentOnly) {
  Host& h = Make("H");
  Host& other = Make("O");
  h.StartRoutine("blink", h.Steps("blink a"));
  h.StartRoutine("blink", h.Steps("blink b"));
  h.StartRoutine("hop", h.Steps("hop"));
  other.StartRoutine("blink", other.Steps("other blink"));
  Step();

  h.StopRoutine("blink");
  EXPECT_FALSE(h.IsRoutineRunning("blink"));
  EXPECT_TRUE(h.IsRoutineRunning("hop"));
  EXPECT_TRUE(other.IsRoutineRunning("blink"));
  Step(2);

  // Both blink routines had reached step 1 when they were stopped, so step 2 is the first that
  // must be absent. The notes are matched whole, which keeps "other blink" apart from these.
  EXPECT_EQ(FrameOf("blink a 2"), -1);
  EXPECT_EQ(FrameOf("blink b 2"), -1);
  EXPECT_EQ(FrameOf("hop 3"), 3);
  EXPECT_EQ(FrameOf("other blink 3"), 3);
}

TEST_F(CoreRoutine, RoutineCanStopItself) {
  Host& h = Make("H");
  h.StartRoutine("self", h.StopsItself());
  // Already false here, because the first step, with the stop in it, ran inside StartRoutine.
  EXPECT_FALSE(h.IsRoutineRunning("self"));
  Step(3);
  EXPECT_THAT(Notes(), ElementsAre("0 stopping"));
}

TEST_F(CoreRoutine, RoutineCanDestroyItsOwnObject) {
  Host& h = Make("H");
  // The reference does not keep the object alive. It turns false once the object is destroyed,
  // which is how the test sees the end without touching h again.
  const Ref<SceneObject> ref(&h.GetObject());
  h.StartRoutine("destroy", h.DestroysItsObject());
  Step(3);
  EXPECT_FALSE(ref);
  EXPECT_THAT(Notes(), ElementsAre("1 went on after the request"));
}

// A routine ends with its component however that goes, and its frame (with
// everything it holds) is released while the component still exists.
struct EndCase {
  const char* name;
  std::function<void(Scene&, Host&)> destroy;
};

class CoreRoutineEnd : public CoreRoutine, public ::testing::WithParamInterface<EndCase> {};

TEST_P(CoreRoutineEnd, RoutineEndsWithItsOwner) {
  SceneObject& parent = scene().CreateObject("P");
  Host& h = Make("H", &parent);
  h.StartRoutine("guarded", h.Guarded());
  Step(2);

  // Called between frames 2 and 3. The guarded routine still takes its step in frame 3, and the
  // destruction follows within that frame.
  GetParam().destroy(scene(), h);
  Step(3);

  EXPECT_THAT(Notes(), ElementsAre("0 guarded step", "1 guarded step", "2 guarded step", "3 guarded step"));
  // One entry means the frame was released once, in the frame the owner went. The text holds the
  // object's name, so the object was still there to be asked.
  EXPECT_THAT(FramesLogged("frame released by H"), ElementsAre(3));
}

// The delay of 0.01 s is shorter than one frame, so the delayed case comes due in frame 3 as well
// and shares the expectations of the others.
INSTANTIATE_TEST_SUITE_P(
    Ways, CoreRoutineEnd,
    ::testing::Values(EndCase{"ComponentDestroyed", [](Scene& s, Host& h) { s.Destroy(h); }},
                      EndCase{"ObjectDestroyed", [](Scene& s, Host& h) { s.Destroy(h.GetObject()); }},
                      EndCase{"ParentDestroyed", [](Scene& s, Host& h) { s.Destroy(*h.GetObject().Parent()); }},
                      EndCase{"ObjectDestroyedLater", [](Scene& s, Host& h) { s.Destroy(h.GetObject(), 0.01f); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreRoutine, WaitingRoutinesAreReleasedWithTheEngine) {
  Host& h = Make("H");
  Host& kept = Make("K");
  // One host is kept across scenes and the other is not, so both kinds of object are covered when
  // the engine goes.
  kept.GetObject().KeepAcrossScenes();
  h.StartRoutine("guarded", h.Guarded());
  kept.StartRoutine("guarded", kept.Guarded());
  Step();

  Restart();

  EXPECT_TRUE(Logged(LogLevel::Info, "frame released by H"));
  EXPECT_TRUE(Logged(LogLevel::Info, "frame released by K"));
}

struct FaultCase {
  const char* name;
  int atStep;
};

class CoreRoutineFault : public CoreRoutine, public ::testing::WithParamInterface<FaultCase> {};

// With atStep 0 the exception is raised inside StartRoutine and has to be caught there, or it
// would reach this test and end it.
TEST_P(CoreRoutineFault, IsLoggedWithTheComponentAndTheGameGoesOn) {
  Host& h = Make("Hopper");
  h.StartRoutine("other", h.Steps("other"));
  h.StartRoutine("broken", h.Throws(GetParam().atStep));
  Step(4);

  bool logged = false;
  // All the parts must be in one error line: the routine's name, the component type, the quoted
  // object name and the exception's text. Parts spread over several lines do not count.
  for (const auto& line : logs)
    logged = logged || (line.level == LogLevel::Error && line.text.find("broken") != std::string::npos &&
                        line.text.find("Host") != std::string::npos &&
                        line.text.find("\"Hopper\"") != std::string::npos &&
                        line.text.find("routine broke") != std::string::npos);
  EXPECT_TRUE(logged);
  EXPECT_FALSE(h.IsRoutineRunning("broken"));
  EXPECT_EQ(FrameOf("throws " + std::to_string(GetParam().atStep)), -1);
  // The other routine was started first and still takes its step in every frame after the fault.
  EXPECT_EQ(FrameOf("other 4"), 4);
}

INSTANTIATE_TEST_SUITE_P(Steps, CoreRoutineFault,
                         ::testing::Values(FaultCase{"FirstStep", 0}, FaultCase{"LaterStep", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kc
