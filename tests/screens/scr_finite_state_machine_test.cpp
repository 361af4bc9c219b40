/*
 * Drives the screen state machine tick by tick with scripted screens and compares the calls those
 * screens receive with an expected timeline. Each test registers templates with the machine, steps
 * the engine, and steers the live clone through its request field, while the clones write
 * frame-stamped lines into one shared journal. The trace events and the log are read in the same
 * way where they are the subject. Templates must be set up before the step that clones them, and
 * frame numbers count from 1, the first step. Expected screen ids appear as plain numbers: 0
 * start, 1 category, 2 game.
 */
#include "screens/scr_FiniteStateMachine.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "screens/menu_screen_id.h"
#include "screens/scr_FsmBaseState.h"
#include "support/engine_fixture.h"

namespace {

using Calls = std::vector<std::string>;

// One line per call a screen receives: "<frame> <screen id> <call>", across every
// clone, so a test reads the machine's timeline frame by frame.
class ScreenJournal : public kc::Component {
  KC_COMPONENT(ScreenJournal)
 public:
  static void Describe(kc::TypeBuilder<ScreenJournal>&) {}

  // The frame count is read at the moment of the call, so a call made by a test between two steps
  // carries the number of the step just finished. That is why a reset after frame 4 shows up as
  // lines of frame 4.
  void Note(int screenId, const char* call) {
    calls.push_back(Line(GetEngine().GetTime().frameCount, screenId, call));
  }
  // Both the recorded and the expected lines are built here, so the two cannot drift apart in
  // format. Line(9, 1, "Enter") gives "9 1 Enter"; the frame has to stay in front because
  // CallsFrom parses it from there.
  static std::string Line(long frame, int screenId, const char* call) {
    return std::to_string(frame) + " " + std::to_string(screenId) + " " + call;
  }

  // In order of call, so the frame numbers never fall from one line to the next; CallsFrom depends
  // on that.
  Calls calls;
};
KC_DEFINE_COMPONENT(ScreenJournal)

enum class Leaving { InsideExit, WhenTheTestSays };

// A screen whose answers the test scripts and whose calls go to the journal.
class JournalingScreen : public scr_FsmBaseState {
  KC_COMPONENT(JournalingScreen)
 public:
  // Lists the two fields MakeScreen sets on a template and its clone needs as well. The request is
  // left out because the tests set it on the clone itself.
  static void Describe(kc::TypeBuilder<JournalingScreen>& t) {
    t.Inherit<scr_FsmBaseState>();
    t.Field("journal", &JournalingScreen::journal);
    t.Field("destroysItselfInExit", &JournalingScreen::destroysItselfInExit);
  }

  kc::Ref<ScreenJournal> journal;
  bool destroysItselfInExit = false;
  std::optional<int> request;  // set on a live clone; unset keeps the base class's answer

  void Start() override { Note("Start"); }
  // Noted before the answer is given, so the journal shows each time the machine asks, even when
  // the answer changes nothing.
  int CheckTransitions() override {
    Note("Check");
    return request.value_or(scr_FsmBaseState::CheckTransitions());
  }
  void UpdateState() override { Note("Update"); }
  void Initialize() override { Note("Initialize"); }
  void Enter() override { Note("Enter"); }
  void Exit() override {
    Note("Exit");
    // The destruction takes effect at the end of the frame, so the machine's Update later in the
    // same tick still reaches this screen. The expected timelines therefore read Check, Exit,
    // Update.
    if (destroysItselfInExit) GetEngine().GetScene().Destroy(GetObject());
  }

 private:
  void Note(const char* call) {
    // The id is the one copied from the template, so the lines tell which screen was called but
    // not which clone of it.
    if (journal) journal->Note(id, call);
  }
};
KC_DEFINE_COMPONENT(JournalingScreen)

class ScreenMachineTest : public kc::test::EngineTest {
 protected:
  ScreenMachineTest()
      : journal(scene().CreateObject("Journal").AddComponent<ScreenJournal>()),
        machineObject(scene().CreateObject("Machine")),
        machine(machineObject.AddComponent<scr_FiniteStateMachine>()) {}

  // Makes a template and does not register it: the caller has to put it into the machine's states
  // or make it the default. A template itself receives no calls, so the journal holds those of
  // clones alone.
  JournalingScreen* MakeScreen(const std::string& name, int id, Leaving leaving, kc::SceneObject* parent = nullptr) {
    kc::SceneObject& object = scene().CreateTemplateObject(name, parent);
    auto* screen = object.AddComponent<JournalingScreen>();
    screen->id = id;
    screen->destroysItselfInExit = leaving == Leaving::InsideExit;
    screen->journal = journal;
    return screen;
  }

  // As the main scene has them: the start screen leaves after its own animation,
  // the other two inside their Exit.
  void UseTheThreeScreens() {
    start = MakeScreen("Start", SCREEN_START, Leaving::WhenTheTestSays);
    category = MakeScreen("Category", SCREEN_CATEGORY, Leaving::InsideExit);
    game = MakeScreen("Game", SCREEN_GAME, Leaving::InsideExit);
    machine->states = {start, category, game};
    machine->defaultState = start;
  }

  // Null when no screen is live, and also when the live one is a plain scr_FsmBaseState; a test
  // using such a screen must read CurrentState directly.
  JournalingScreen* Live() const { return dynamic_cast<JournalingScreen*>(machine->CurrentState().Get()); }
  long Frame() { return engine().GetTime().frameCount; }
  static std::string At(long frame, int screenId, const char* call) {
    return ScreenJournal::Line(frame, screenId, call);
  }
  // Returns the first line at or after the given frame and everything behind it. The frame itself
  // need not have a line: with calls in frames 2 and 9, CallsFrom(3) starts at the one of frame 9.
  Calls CallsFrom(long frame) const {
    Calls found;
    bool reached = false;
    for (const auto& line : journal->calls) {
      // std::stol stops at the space after the frame number, so "12 1 Start" reads as 12.
      reached = reached || std::stol(line) >= frame;
      if (reached) found.push_back(line);
    }
    return found;
  }

  ScreenJournal* journal;
  // Declared before the machine because the constructor builds the machine's component on this
  // object, and members are initialised in the order of declaration.
  kc::SceneObject& machineObject;
  scr_FiniteStateMachine* machine;
  // The templates, not the live clones. Changing one of them after its clone exists does not steer
  // that clone; Live() is the one to script.
  JournalingScreen* start = nullptr;
  JournalingScreen* category = nullptr;
  JournalingScreen* game = nullptr;
};

TEST_F(ScreenMachineTest, FirstTickEntersTheDefaultScreenAndRunsItThenItsStartFollows) {
  UseTheThreeScreens();

  Step(2);

  // Entering the default screen does not use up the tick: Check and Update follow at once. Start
  // belongs to the new clone's next frame, so it comes after the first Update, and before the
  // Check of frame 2.
  EXPECT_EQ(journal->calls, (Calls{At(1, 0, "Enter"), At(1, 0, "Check"), At(1, 0, "Update"),  //
                                   At(2, 0, "Start"), At(2, 0, "Check"), At(2, 0, "Update")}));
  ASSERT_NE(Live(), nullptr);
  EXPECT_NE(Live(), start);
  EXPECT_FALSE(Live()->GetObject().IsTemplate());
  EXPECT_EQ(Live()->id, SCREEN_START);
}

TEST_F(ScreenMachineTest, CloneStandsAtTheTemplatesOwnPositionWithNoParent) {
  kc::SceneObject& shelf = scene().CreateTemplateObject("Shelf", nullptr);
  shelf.SetLocalPosition({10, 0, 0});
  start = MakeScreen("Start", SCREEN_START, Leaving::WhenTheTestSays, &shelf);
  start->GetObject().SetLocalPosition({1, 2, 3});
  machine->states = {start};
  machine->defaultState = start;

  Step();

  ASSERT_NE(Live(), nullptr);
  EXPECT_EQ(Live()->GetObject().Parent(), nullptr);
  // The template's world position would be (11, 2, 3), the shelf's 10 added to its own 1. The
  // clone takes the local (1, 2, 3) and reads it as a world position, since it has no parent.
  EXPECT_EQ(Live()->GetObject().Position(), (kc::Vec3{1, 2, 3}));
}

TEST_F(ScreenMachineTest, ScreenKeepingTheBaseAnswerIsNeverLeft) {
  kc::SceneObject& plainObject = scene().CreateTemplateObject("Plain", nullptr);
  auto* plain = plainObject.AddComponent<scr_FsmBaseState>();
  plain->id = SCREEN_START;
  category = MakeScreen("Category", SCREEN_CATEGORY, Leaving::InsideExit);
  machine->states = {plain, category};
  machine->defaultState = plain;

  Step();
  // Held as a Ref rather than a pointer, so it turns false if the screen is destroyed during the
  // 120 ticks. Comparing it afterwards also rules out a fresh clone of the same template.
  const kc::Ref<scr_FsmBaseState> first = machine->CurrentState();
  Step(120);

  ASSERT_TRUE(first);
  EXPECT_EQ(machine->CurrentState().Get(), first.Get());
  // The plain screen writes no journal, so any line here could come from the category screen
  // alone.
  EXPECT_TRUE(journal->calls.empty()) << "the category screen was entered";
}

// How long the exiting screen's object outlives the tick that exited it: 0 when it
// destroys itself inside Exit, otherwise that many more ticks of the machine.
struct SwitchCase {
  const char* name;
  int ticksStillThere;
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class ScreenMachineSwitch : public ScreenMachineTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(ScreenMachineSwitch, ExitsWaitsForTheObjectThenEntersInATickOfItsOwn) {
  const int kept = GetParam().ticksStillThere;
  UseTheThreeScreens();
  // Set on the template before the first step, so that the clone entered in frame 1 already has
  // it.
  start->destroysItselfInExit = kept == 0;
  Step(2);
  Live()->request = SCREEN_CATEGORY;
  const kc::Ref<kc::SceneObject> leaving(&Live()->GetObject());

  Step();
  const long n = Frame();
  if (kept > 0) {
    // One tick fewer than wanted, as the step after Destroy is the last one the object lives
    // through. With 90: 89 ticks, Destroy, one more, gone at the end of n + 90, and the category
    // screen entered in n + 91.
    Step(kept - 1);
    ASSERT_TRUE(leaving) << "the machine must not destroy the screen";
    // Asked for between frames, the destruction takes effect at the end of the next one.
    scene().Destroy(*leaving);
    Step();
  }
  EXPECT_FALSE(leaving);
  Step(2);

  const long entered = n + kept + 1;
  // While the old object is still there, the machine calls neither screen, however long that
  // takes. The tick that enters the new screen does only that; its Start, Check and Update wait
  // for the next one, unlike the entry of the default screen.
  EXPECT_EQ(CallsFrom(n), (Calls{At(n, 0, "Check"), At(n, 0, "Exit"), At(n, 0, "Update"),  //
                                 At(entered, 1, "Enter"),                                    //
                                 At(entered + 1, 1, "Start"), At(entered + 1, 1, "Check"),
                                 At(entered + 1, 1, "Update")}));
  ASSERT_NE(Live(), nullptr);
  EXPECT_EQ(Live()->id, SCREEN_CATEGORY);
  EXPECT_NE(Live(), category);
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenMachineSwitch,
                         ::testing::Values(SwitchCase{"ScreenDestroysItselfInsideExit", 0},
                                           SwitchCase{"ScreenGoesOneTickLater", 1},
                                           SwitchCase{"ScreenGoesAfterALongAnimation", 90}),
                         [](const auto& info) { return std::string(info.param.name); });

// "<frame> <ev> <screen> <id>" for each enter and exit event of the trace.
Calls ScreenEvents(const std::vector<kc::TraceEvent>& events) {
  // Events of other kinds are skipped. A missing name or id would show as an empty name or -1, so
  // the comparison fails with a readable line instead of an exception.
  Calls found;
  for (const auto& e : events) {
    const std::string ev = e.value("ev", "");
    if (ev != "enter" && ev != "exit") continue;
    found.push_back(std::to_string(e["f"].get<long>()) + " " + ev + " " + e.value("screen", "") + " " +
                    std::to_string(e.value("id", -1)));
  }
  return found;
}

TEST_F(ScreenMachineTest, TraceTellsEachEnterAndExitWithTheScreensNameAndId) {
  UseTheThreeScreens();
  Step(2);
  Live()->request = SCREEN_CATEGORY;
  Step();  // frame 3: start exits
  scene().Destroy(Live()->GetObject());
  Step(2);  // frame 4: start gone at its end; frame 5: category entered
  Live()->request = SCREEN_GAME;
  Step(2);  // frame 6: category exits and destroys itself; frame 7: game entered

  EXPECT_EQ(ScreenEvents(events), (Calls{"1 enter Start 0", "3 exit Start 0", "5 enter Category 1",
                                         "6 exit Category 1", "7 enter Game 2"}));
}

TEST_F(ScreenMachineTest, AcceptedRequestCannotBeChangedWhileTheScreenIsLeaving) {
  UseTheThreeScreens();
  Step();
  const kc::Ref<JournalingScreen> leavingScreen(Live());
  leavingScreen->request = SCREEN_CATEGORY;
  Step();

  ASSERT_TRUE(leavingScreen) << "the machine must not destroy the screen";
  leavingScreen->request = SCREEN_GAME;
  Step(5);
  ASSERT_TRUE(leavingScreen);
  scene().Destroy(leavingScreen->GetObject());
  Step(2);

  ASSERT_NE(Live(), nullptr);
  EXPECT_EQ(Live()->id, SCREEN_CATEGORY);
  // Exit was in frame 2 and the object went at the end of frame 8, so the category screen enters
  // in 9. The game request was never read: a leaving screen gets no further Check.
  EXPECT_EQ(CallsFrom(3), (Calls{At(9, 1, "Enter")}));
}

TEST_F(ScreenMachineTest, EmptyStatesListDoesNothingNotEvenTheDefaultScreen) {
  start = MakeScreen("Start", SCREEN_START, Leaving::WhenTheTestSays);
  machine->defaultState = start;

  Step(10);

  EXPECT_FALSE(machine->CurrentState());
  EXPECT_TRUE(journal->calls.empty());
  // The start template is not counted among the roots, so a third root would be a clone the
  // machine had made.
  EXPECT_EQ(scene().Roots().size(), 2u) << "only the journal and the machine";
}

TEST_F(ScreenMachineTest, WithoutADefaultScreenTheMachineTriesAgainEveryTick) {
  UseTheThreeScreens();
  machine->defaultState = nullptr;
  Step(5);
  EXPECT_FALSE(machine->CurrentState());
  EXPECT_TRUE(journal->calls.empty());

  machine->defaultState = start;
  Step();

  // Frame 6 looks just like a normal first tick; the five idle ones before it left no trace.
  EXPECT_EQ(journal->calls, (Calls{At(6, 0, "Enter"), At(6, 0, "Check"), At(6, 0, "Update")}));
}

TEST_F(ScreenMachineTest, RequestForAnIdWithoutTemplateKeepsTheScreenAndAsksAgain) {
  UseTheThreeScreens();
  Step();
  Live()->request = SCREEN_COUNT;
  Step(2);
  Live()->request = SCREEN_GAME;
  Step();

  // In frames 2 and 3 the unknown id brings no Exit, and Update runs as usual. The screen is asked
  // anew each tick, so the valid request is taken in frame 4.
  EXPECT_EQ(CallsFrom(2), (Calls{At(2, 0, "Start"), At(2, 0, "Check"), At(2, 0, "Update"),  //
                                 At(3, 0, "Check"), At(3, 0, "Update"),                      //
                                 At(4, 0, "Check"), At(4, 0, "Exit"), At(4, 0, "Update")}));
}

// Lookups by id; std::nullopt stands for an unset entry of the list.
struct LookupCase {
  const char* name;
  std::vector<std::optional<int>> ids;
  int wanted;
  int expectedIndex;  // -1: none found
};
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class ScreenMachineLookup : public ScreenMachineTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(ScreenMachineLookup, TransitionStateFindsTheFirstTemplateWithTheId) {
  std::vector<JournalingScreen*> templates;
  for (const auto& id : GetParam().ids) {
    templates.push_back(id ? MakeScreen("Screen", *id, Leaving::InsideExit) : nullptr);
    machine->states.push_back(templates.back());
  }

  const kc::Ref<scr_FsmBaseState> found = machine->TransitionState(GetParam().wanted);

  const int index = GetParam().expectedIndex;
  // Compared by address, because all these templates share one name. For ids {2, 1, 1} and wanted
  // 1, only the template at index 1 passes, not its twin at index 2.
  EXPECT_EQ(found.Get(), index < 0 ? nullptr : templates[index]);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScreenMachineLookup,
    ::testing::Values(LookupCase{"EmptyList", {}, SCREEN_START, -1},
                      LookupCase{"MatchInTheMiddle", {0, 1, 2}, SCREEN_CATEGORY, 1},
                      LookupCase{"NoMatch", {0, 1, 2}, SCREEN_COUNT, -1},
                      LookupCase{"SameIdTwiceGivesTheEarlier", {2, 1, 1}, SCREEN_CATEGORY, 1},
                      LookupCase{"UnsetEntriesAreSkipped", {std::nullopt, 2}, SCREEN_GAME, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenMachineTest, SwitchClonesTheEarlierOfTwoTemplatesWithTheSameId) {
  UseTheThreeScreens();
  JournalingScreen* second = MakeScreen("Second category", SCREEN_CATEGORY, Leaving::InsideExit);
  // The later-made template is listed first, so the test tells the order of the list from the
  // order of creation.
  machine->states = {start, second, category};
  start->destroysItselfInExit = true;
  Step();
  Live()->request = SCREEN_CATEGORY;

  Step(2);

  ASSERT_NE(Live(), nullptr);
  EXPECT_EQ(Live()->GetObject().Name(), "Second category");
}

TEST_F(ScreenMachineTest, LiveScreenGoneWithoutASwitchBringsBackTheDefaultScreen) {
  UseTheThreeScreens();
  start->destroysItselfInExit = true;
  Step();
  Live()->request = SCREEN_CATEGORY;
  Step(2);  // the switch in frame 2, the category screen entered in frame 3
  scene().Destroy(Live()->GetObject());  // gone at the end of frame 4
  Step(2);

  // With no switch pending, a vanished screen is treated like a first tick: the default enters in
  // frame 5 and gets Check and Update in that same tick.
  EXPECT_EQ(CallsFrom(4), (Calls{At(4, 1, "Start"), At(4, 1, "Check"), At(4, 1, "Update"),  //
                                 At(5, 0, "Enter"), At(5, 0, "Check"), At(5, 0, "Update")}));
  ASSERT_NE(Live(), nullptr);
  EXPECT_EQ(Live()->id, SCREEN_START);
}

// For the reset tests the game screen leaves only when the test says, so the
// old screen can be seen to outlive the reset.
class ScreenMachineReset : public ScreenMachineTest {
 protected:
  // Start destroys itself in Exit here, which lets ReachTheGameScreen get to the game in a fixed
  // number of frames.
  ScreenMachineReset() {
    start = MakeScreen("Start", SCREEN_START, Leaving::InsideExit);
    category = MakeScreen("Category", SCREEN_CATEGORY, Leaving::InsideExit);
    game = MakeScreen("Game", SCREEN_GAME, Leaving::WhenTheTestSays);
    machine->states = {start, category, game};
    machine->defaultState = start;
  }

  // Frames 1-3: start entered, start leaves for the game, game entered. Frame 4
  // runs the game screen.
  JournalingScreen* ReachTheGameScreen() {
    Step();
    Live()->request = SCREEN_GAME;
    Step(3);
    return Live();
  }
};

TEST_F(ScreenMachineReset, ResetExitsTheLiveScreenAndEntersTheDefaultAtOnce) {
  JournalingScreen* gameScreen = ReachTheGameScreen();
  const kc::Ref<kc::SceneObject> gameObject(&gameScreen->GetObject());

  // Through the named message, as authored content would call it.
  EXPECT_TRUE(scene().SendMessage(machineObject, "ResetMachine"));

  // The reset does not wait for the old object to go, as a switch does. Exit and Enter both happen
  // inside the call, between steps, and so carry frame 4.
  EXPECT_EQ(CallsFrom(4), (Calls{At(4, 2, "Start"), At(4, 2, "Check"), At(4, 2, "Update"),  //
                                 At(4, 2, "Exit"), At(4, 0, "Enter")}));
  Step(2);
  // The old game screen is still alive but gets no more calls; the machine has let go of it.
  EXPECT_EQ(CallsFrom(5), (Calls{At(5, 0, "Start"), At(5, 0, "Check"), At(5, 0, "Update"),  //
                                 At(6, 0, "Check"), At(6, 0, "Update")}));
  EXPECT_TRUE(gameObject) << "the machine must not destroy the old screen";
  ASSERT_NE(Live(), nullptr);
  EXPECT_EQ(Live()->id, SCREEN_START);
}

TEST_F(ScreenMachineReset, ResetDuringASwitchKeepsTheSwitchForWhenTheDefaultScreenGoes) {
  const kc::Ref<JournalingScreen> gameScreen(ReachTheGameScreen());
  gameScreen->request = SCREEN_CATEGORY;
  Step();  // frame 5: the game screen's request is accepted
  ASSERT_TRUE(gameScreen);
  machine->ResetMachine();
  const kc::Ref<JournalingScreen> defaultClone(Live());
  ASSERT_TRUE(defaultClone);
  ASSERT_FALSE(defaultClone == gameScreen);

  Step(2);
  ASSERT_TRUE(gameScreen);
  scene().Destroy(gameScreen->GetObject());  // gone at the end of frame 8
  Step(2);
  ASSERT_TRUE(defaultClone);
  scene().Destroy(defaultClone->GetObject());  // gone at the end of frame 10
  Step(4);

  // The game screen gets Exit twice, once from its own request and once from the reset. The
  // pending switch then holds the default clone as a leaving screen: it gets its Start in frame 6
  // but no Check or Update. Destroying the game object in frame 8 changes nothing, since the
  // machine waits for its current screen; when that goes in frame 10, the category screen enters
  // in 11.
  EXPECT_EQ(CallsFrom(5), (Calls{At(5, 2, "Check"), At(5, 2, "Exit"), At(5, 2, "Update"),  //
                                 At(5, 2, "Exit"), At(5, 0, "Enter"),                        //
                                 At(6, 0, "Start"),                                          //
                                 At(11, 1, "Enter"),                                         //
                                 At(12, 1, "Start"), At(12, 1, "Check"), At(12, 1, "Update"),
                                 At(13, 1, "Check"), At(13, 1, "Update")}));
}

TEST_F(ScreenMachineReset, ResetTellsTheExitOfTheLiveScreenAndTheEnterOfTheDefault) {
  Step(2);
  machine->ResetMachine();

  // The default screen was already live, and the reset still exits it and enters a new clone of
  // it, both in frame 2.
  EXPECT_EQ(ScreenEvents(events), (Calls{"1 enter Start 0", "2 exit Start 0", "2 enter Start 0"}));
}

// A screen asking for an id no template has (a template whose id was written
// wrong, say negative) stays, and the log says so once, naming both.
TEST_F(ScreenMachineTest, AnIdNoTemplateHasKeepsTheScreenAndIsLoggedOnce) {
  UseTheThreeScreens();
  category->id = -1;  // the category screen's template, its id mistyped
  Step(1);
  Live()->request = SCREEN_CATEGORY;
  Step(5);
  ASSERT_NE(Live(), nullptr);
  EXPECT_EQ(Live()->id, SCREEN_START);
  int lines = 0;
  for (const kc::LogLine& line : logs)
    lines += line.text == "\"Machine\" (scr_FiniteStateMachine): screen \"Start\" asks for screen " +
                              std::to_string(SCREEN_CATEGORY) + ", but no template in \"states\" has that id; it stays";
  // The request is refused in each of the five ticks, so a count of 5 would mean the message
  // repeats every tick. The whole text is compared, so a change of its wording shows up here as 0.
  EXPECT_EQ(lines, 1);
}

}  // namespace
