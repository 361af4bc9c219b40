// The app's own events (quitting, going to the background) and the frame clock.
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/component_type.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/store/stored_settings.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Calls the engine's Quit and Pause directly and checks who is told, what is saved and what is
// logged, then checks how game time and real time advance over fixed steps. Listener records each
// hook call before it may throw, so a faulting component still shows that it was reached. Saved
// settings are proved by Restart, which brings up a new engine that has to read them back from the
// data folder. References to the old scene's components are not used after it.
class Listener : public Component {
  KC_COMPONENT(Listener)
 public:
  static void Describe(TypeBuilder<Listener>&) {}
  bool throws = false;
  int quits = 0;
  std::vector<bool> pauses;
  void OnApplicationQuit() override {
    ++quits;
    if (throws) throw std::runtime_error("quit went wrong");
  }
  void OnApplicationPause(bool paused) override {
    pauses.push_back(paused);
    if (throws) throw std::runtime_error("pause went wrong");
  }
};
KC_DEFINE_COMPONENT(Listener)

class CoreAppEvents : public test::EngineTest {
 protected:
  // The scene owns the component, so the reference is good only until Restart. The name given here
  // is the object's, which the log of a faulting hook must quote.
  Listener& Make(const std::string& name) { return *scene().CreateObject(name).AddComponent<Listener>(); }
};

struct QuitCase {
  const char* name;
  bool orderly;
};

class CoreQuit : public CoreAppEvents, public ::testing::WithParamInterface<QuitCase> {};

// An orderly quit gives each listener one call, saves once, and leaves 0 in the store for the next
// engine. A killed one does none of this, yet still logs its "quit" event, marked as not orderly.
TEST_P(CoreQuit, OnlyAnOrderlyQuitTellsComponentsAndSavesTheSettings) {
  const bool orderly = GetParam().orderly;
  Listener& a = Make("A");
  Listener& b = Make("B");
  // A disabled component must hear of the quit too.
  b.SetEnabled(false);
  Step();
  // Set in the frame of the quit: only the quit itself can write it.
  engine().Store().SetInt("music", 0);

  engine().Quit(orderly);
  // The second call must change nothing: the counts below still expect one hook call, one save and
  // one "quit" event.
  engine().Quit(orderly);

  EXPECT_TRUE(engine().QuitRequested());
  EXPECT_EQ(a.quits, orderly ? 1 : 0);
  EXPECT_EQ(b.quits, orderly ? 1 : 0);
  EXPECT_EQ(EventsNamed("save").size(), orderly ? 1u : 0u);
  const auto quits = EventsNamed("quit");
  ASSERT_EQ(quits.size(), 1u);
  EXPECT_EQ(quits[0]["orderly"], orderly);

  Restart();
  // The fallback of 1 differs from the 0 that was set, so a value that was never written can be
  // told from one that was.
  EXPECT_EQ(engine().Store().GetInt("music", 1), orderly ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, CoreQuit, ::testing::Values(QuitCase{"Orderly", true}, QuitCase{"Killed", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The save is counted straight after Pause(true), before Restart, so it is the pause that wrote
// it. The listener made in the new engine hears only the resume.
TEST_F(CoreAppEvents, GoingToTheBackgroundTellsComponentsAndSavesTheSettings) {
  Listener& a = Make("A");
  engine().Store().SetString("deck", "Animals");

  engine().Pause(true);
  EXPECT_THAT(a.pauses, ElementsAre(true));
  EXPECT_EQ(EventsNamed("save").size(), 1u);
  Restart();
  EXPECT_EQ(engine().Store().GetString("deck"), "Animals");

  Listener& back = Make("Back");
  engine().Pause(false);
  EXPECT_THAT(back.pauses, ElementsAre(false));
}

// An exception from one hook must stop neither the hooks after it nor the save that follows.
// Faulty is made before After, so a quit that gave up at the first fault would leave `after.quits`
// at 0.
TEST_F(CoreAppEvents, FaultingQuitHookIsLoggedAndTheSettingsAreStillSaved) {
  Listener& faulty = Make("Faulty");
  faulty.throws = true;
  Listener& after = Make("After");
  engine().Store().SetInt("music", 0);

  engine().Quit(true);

  EXPECT_EQ(after.quits, 1);
  EXPECT_EQ(EventsNamed("save").size(), 1u);
  bool logged = false;
  // One error line must hold the class, the quoted object name and the exception's text together;
  // spread over several lines they would not count.
  for (const auto& line : logs)
    logged = logged || (line.level == LogLevel::Error && line.text.find("Listener") != std::string::npos &&
                        line.text.find("\"Faulty\"") != std::string::npos &&
                        line.text.find("quit went wrong") != std::string::npos);
  EXPECT_TRUE(logged);
}

TEST_F(CoreAppEvents, FaultingPauseHookIsLoggedAndTheSettingsAreStillSaved) {
  Make("Faulty").throws = true;
  Listener& after = Make("After");

  engine().Pause(true);

  EXPECT_THAT(after.pauses, ElementsAre(true));
  EXPECT_EQ(EventsNamed("save").size(), 1u);
  EXPECT_TRUE(Logged(LogLevel::Error, "pause went wrong"));
}

TEST_F(CoreAppEvents, SettingsThatCannotBeSavedOnGoingToTheBackgroundBecomeANotice) {
  EXPECT_THAT(engine().GetNotices().All(), IsEmpty());
  engine().Pause(true);
  EXPECT_THAT(engine().GetNotices().All(), IsEmpty()) << "a good save tells the grown-ups nothing";
  // The data folder's place taken by a file: nothing can be written there.
  std::filesystem::remove_all(data.Path());
  // The stream is a temporary, closed at the end of this statement, so the file is in place before
  // the next pause tries to save.
  std::ofstream(data.Path()) << "a file";
  engine().Pause(false);
  engine().Pause(true);
  engine().Pause(false);
  // This is the second failed save; the notice must still be there only once.
  engine().Pause(true);
  EXPECT_THAT(engine().GetNotices().All(), ElementsAre(Engine::kSettingsNotSavedNotice)) << "told once";
  EXPECT_TRUE(Logged(LogLevel::Error, "settings: cannot save"));
}

// The clock after some frames of a fixed step at a time scale.
struct ClockCase {
  const char* name;
  float step;
  float timeScale;
  int frames;
};

class CoreTime : public test::EngineTest, public ::testing::WithParamInterface<ClockCase> {
 protected:
  // GetParam is static, so it can be called here although the parameter base is built after
  // EngineTest.
  CoreTime() : EngineTest(KC_TEST_FIXTURES "/assets", GetParam().step) {}
};

// HalfSpeed, for example: 10 frames of 1/30 at scale 0.5 give a deltaTime of 1/60 and a game time
// of 1/6, while real time reaches 1/3. Stopped leaves game time at 0 as frames and real time go
// on. The sums are compared with a small tolerance because rounding adds up over the frames.
TEST_P(CoreTime, GameTimeFollowsTheScaleAndRealTimeDoesNot) {
  const ClockCase& c = GetParam();
  engine().SetTimeScale(c.timeScale);
  Step(c.frames);

  const Time& t = engine().GetTime();
  EXPECT_EQ(t.frameCount, c.frames);
  EXPECT_FLOAT_EQ(t.deltaTime, c.step * c.timeScale);
  EXPECT_FLOAT_EQ(t.unscaledDeltaTime, c.step);
  EXPECT_NEAR(t.time, c.frames * c.step * c.timeScale, 1e-5);
  EXPECT_NEAR(t.realtimeSinceStartup, c.frames * c.step, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Clocks, CoreTime,
                         ::testing::Values(ClockCase{"Normal", 1.0f / 60, 1, 60},
                                           ClockCase{"HalfSpeed", 1.0f / 30, 0.5f, 10},
                                           ClockCase{"Stopped", 1.0f / 60, 0, 5},
                                           ClockCase{"DoubleSpeed", 0.1f, 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ten frames at scale 1, ten at 0 and ten at 2 make 10 + 0 + 20 = 30 steps of game time, the same
// as real time. A change that came one frame late would give 11 + 0 + 18 = 29. The second change
// is traced with frame 20, the number of frames already run when it was made.
TEST_F(CoreAppEvents, ChangingTheTimeScaleAppliesFromTheNextFrameAndIsTraced) {
  Step(10);
  engine().SetTimeScale(0);
  Step(10);
  engine().SetTimeScale(2);
  Step(10);

  const Time& t = engine().GetTime();
  EXPECT_NEAR(t.time, 30 * FrameStep(), 1e-5);
  EXPECT_NEAR(t.realtimeSinceStartup, 30 * FrameStep(), 1e-5);
  const auto changes = EventsNamed("timescale");
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0]["value"], 0);
  EXPECT_EQ(changes[1]["value"], 2);
  EXPECT_EQ(changes[1]["f"], 20);
}

}  // namespace
}  // namespace kc
