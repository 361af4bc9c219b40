// The focus over a small board of controls: which take part and in what order,
// how arrows, Tab, Escape and the press keys act, what the pointer sees of a press,
// where the focus goes when its control goes, a held stick's repeat, and the two
// switch ways.
#include "platform/input/focus.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/hit_area.h"
#include "platform/input/stick_pad.h"
#include "platform/render/camera.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

constexpr float kStep = 1.0f / 64;

// A control as the game's buttons are one: it offers itself when it starts.
class Pad : public Component {
  KC_COMPONENT(Pad)
 public:
  static void Describe(TypeBuilder<Pad>&) {}
  void Start() override { GetEngine().GetFocus().Add(*this, goesBack); }
  bool goesBack = false;
};
KC_DEFINE_COMPONENT(Pad)

// Notes each frame's pointer press and release with where they happened.
class PointerLog : public Component {
  KC_COMPONENT(PointerLog)
 public:
  static void Describe(TypeBuilder<PointerLog>&) {}
  void Update() override {
    const Pointer& p = GetEngine().GetPointer();
    const long f = GetEngine().GetTime().frameCount;
    if (p.WentDown()) heard.push_back(std::to_string(f) + " down");
    if (p.WentUp()) heard.push_back(std::to_string(f) + " up");
    at = p.Position();
  }
  std::vector<std::string> heard;
  Vec2 at;
};
KC_DEFINE_COMPONENT(PointerLog)

// Six pads in two rows of three and a seventh in the top right corner, made out
// of reading order; the view is 10 units high and 5.625 wide.
//
//        .        .      corner
//      a1       a2       a3
//      b1       b2       b3
class FocusTest : public test::EngineTest {
 protected:
  FocusTest() : EngineTest(KC_TEST_FIXTURES "/assets", kStep) {
    SceneObject& cameraObject = scene().CreateObject("Main Camera");
    cameraObject.SetPosition({0, 0, -100});
    camera = cameraObject.AddComponent<Camera>();
    log = scene().CreateObject("log").AddComponent<PointerLog>();
    for (const auto& [name, x, y] : std::vector<std::tuple<const char*, float, float>>{
             {"b2", 0, -1}, {"a3", 1.8f, 1}, {"corner", 2.2f, 4}, {"a1", -1.8f, 1.1f}, {"b1", -1.8f, -1},
             {"a2", 0, 0.9f}, {"b3", 1.8f, -1}})
      Make(name, {x, y, 0});
    Step();
  }
  Pad& Make(const std::string& name, Vec3 at, Vec3 size = {1, 1, 1}) {
    SceneObject& o = scene().CreateObject(name);
    o.SetPosition(at);
    o.AddComponent<BoxHitArea>()->SetSize(size);
    return *o.AddComponent<Pad>();
  }
  void Key(const std::string& name, int heldFrames = 1) {
    engine().QueueKeyEvent({name, true});
    Step(heldFrames);
    engine().QueueKeyEvent({name, false});
    Step();
  }
  std::string Focused() {
    const SceneObject* o = engine().GetFocus().Focused();
    return o ? o->Name() : "";
  }
  std::vector<std::string> Order() {
    std::vector<std::string> names;
    for (SceneObject* o : engine().GetFocus().InReadingOrder()) names.push_back(o->Name());
    return names;
  }
  void FocusOn(const std::string& name) { ASSERT_TRUE(engine().GetFocus().FocusOn(*scene().Find(name))) << name; }

  Camera* camera = nullptr;
  PointerLog* log = nullptr;
};

TEST_F(FocusTest, ReadingOrderIsByRowsFromTheTopThenFromTheLeftOfWhatATapCouldReach) {
  EXPECT_EQ(Order(), (std::vector<std::string>{"corner", "a1", "a2", "a3", "b1", "b2", "b3"}));

  // Disabled, on an inactive object, out of the view, or behind a nearer hit area: out.
  scene().Find("a2")->GetComponent<Pad>()->SetEnabled(false);
  scene().Find("b1")->SetActive(false);
  scene().Find("corner")->SetPosition({9, 4, 0});
  SceneObject& cover = scene().CreateObject("cover");
  cover.SetPosition({1.8f, -1, -5});
  cover.AddComponent<BoxHitArea>();
  Step();
  EXPECT_EQ(Order(), (std::vector<std::string>{"a1", "a3", "b2"}));
}

struct ArrowCase {
  const char* name;
  const char* from;
  const char* key;
  const char* to;
};

class FocusArrowTest : public FocusTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(FocusArrowTest, MovesToTheNearestControlThatWay) {
  FocusOn(GetParam().from);
  Key(GetParam().key);
  EXPECT_EQ(Focused(), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(
    Grid, FocusArrowTest,
    ::testing::Values(ArrowCase{"RightAlongTheRow", "a1", "Right", "a2"},
                      ArrowCase{"LeftAlongTheRow", "b3", "Left", "b2"},
                      ArrowCase{"DownTheColumn", "a2", "Down", "b2"},
                      ArrowCase{"UpTheColumn", "b1", "Up", "a1"},
                      ArrowCase{"UpFromTheCornerColumnReachesTheCorner", "a3", "Up", "corner"},
                      ArrowCase{"PastTheRowsEndStays", "a3", "Right", "a3"},
                      ArrowCase{"NothingBelowStays", "b2", "Down", "b2"},
                      ArrowCase{"GamepadDpad", "a1", "pad:dpdown", "b1"},
                      ArrowCase{"TabIsTheNextInReadingOrder", "a3", "Tab", "b1"},
                      ArrowCase{"TabWrapsRound", "b3", "Tab", "corner"}),
    test::CaseName{});

TEST_F(FocusTest, ShiftTabGoesBackAndEveryMoveIsTraced) {
  FocusOn("a1");
  engine().QueueKeyEvent({"Shift", true});
  Key("Tab");
  EXPECT_EQ(Focused(), "corner");
  Key("Tab");
  EXPECT_EQ(Focused(), "b3") << "wraps back round";
  engine().QueueKeyEvent({"Shift", false});
  Key("Tab");
  EXPECT_EQ(Focused(), "corner");
  std::vector<std::string> traced;
  for (const TraceEvent& e : EventsNamed("focus")) traced.push_back(e["object"].get<std::string>());
  EXPECT_EQ(traced, (std::vector<std::string>{"a1", "corner", "b3", "corner"}));
}

TEST_F(FocusTest, APressIsThePointerDownAtTheControlsCentreForAsLongAsTheKeyIsHeld) {
  Key("Enter");
  EXPECT_EQ(Focused(), "corner") << "the first press only shows where the focus is";
  EXPECT_TRUE(log->heard.empty());

  FocusOn("b2");
  const long pressedAt = engine().GetTime().frameCount + 1;
  Key("Space", 30);
  EXPECT_EQ(log->heard, (std::vector<std::string>{std::to_string(pressedAt) + " down",
                                                   std::to_string(pressedAt + 30) + " up"}));
  const Vec2 centre = camera->WorldToScreen({0, -1, 0});
  EXPECT_FLOAT_EQ(log->at.x, centre.x);
  EXPECT_FLOAT_EQ(log->at.y, centre.y);
}

TEST_F(FocusTest, APressKeyTypesInsteadWhileAFieldHasTheKeyboard) {
  FocusOn("a1");
  engine().GetKeyboard().Want(true);
  Key("Space");
  Key("Enter");
  EXPECT_TRUE(log->heard.empty());
  Key("Down");
  EXPECT_EQ(Focused(), "b1") << "the arrows still move";
}

TEST_F(FocusTest, EscapeTapsTheControlThatGoesBackAndOnlyThat) {
  FocusOn("a1");
  Key("Escape");
  EXPECT_TRUE(log->heard.empty()) << "nothing goes back here";

  Make("back", {-2, -4, 0}).goesBack = true;
  Step();
  Key("pad:b");
  ASSERT_EQ(log->heard.size(), 2u) << "a tap: down, then up the frame after";
  EXPECT_FLOAT_EQ(log->at.x, camera->WorldToScreen({-2, -4, 0}).x);
  EXPECT_EQ(Focused(), "a1") << "the focus stays";
}

TEST_F(FocusTest, WhenItsControlGoesTheNextMoveLandsOnTheOneNearestToIt) {
  FocusOn("a3");
  scene().Destroy(*scene().Find("a3"));
  Step();
  EXPECT_EQ(Focused(), "");
  Key("Up");
  EXPECT_EQ(Focused(), "a2") << "nearest to where a3 was, whatever the arrow (up from a3 is the corner)";
}

// Pushed and held, the stick moves the focus like a held arrow: once at once, again
// after 0.6 s, then every 0.3 s until it comes back; a stick eased off but still
// past a quarter keeps holding, and one in the dead zone moves nothing.
TEST_F(FocusTest, AHeldStickMovesAgainAfterAPauseThenAtAPaceUntilLetGo) {
  for (const char* name : {"corner", "a1", "a2", "a3", "b1", "b2", "b3"}) scene().Find(name)->SetActive(false);
  for (int i = 0; i < 5; ++i) Make("r" + std::to_string(i), {-2.4f + 1.2f * i, -3, 0}, {0.8f, 0.8f, 1});
  Step();
  FocusOn("r0");
  StickPad stick;
  const auto push = [&](float x, float y) {
    std::vector<KeyEvent> events;
    stick.Move(x, y, events);
    for (const KeyEvent& e : events) engine().QueueKeyEvent(e);
  };
  push(0.2f, 0.2f);
  StepSeconds(1);
  EXPECT_EQ(Focused(), "r0") << "the dead zone";

  push(0.9f, 0.1f);
  std::vector<std::pair<long, std::string>> moves;
  std::string last = "r0";
  for (long f = 0; f < 96; ++f) {  // 1.5 s
    if (f == 40) push(0.3f, 0);  // eased off: still held
    if (f == 64) push(0.1f, 0);  // let go at 1 s
    Step();
    if (Focused() != last) moves.emplace_back(f, last = Focused());
  }
  const auto frameOf = [](double seconds) { return static_cast<long>(std::ceil(seconds * 64 - 1e-6)); };
  EXPECT_EQ(moves, (std::vector<std::pair<long, std::string>>{
                       {0, "r1"}, {frameOf(0.6), "r2"}, {frameOf(0.9), "r3"}}));
}

TEST_F(FocusTest, OneSwitchScansAtItsPaceWaitsWhileHeldAndPressesWithTheSwitch) {
  AccessOptions options;
  options.mode = AccessMode::OneSwitch;
  options.scanSeconds = 0.25f;  // below the least: one second
  engine().GetFocus().SetOptions(options);
  EXPECT_EQ(engine().GetFocus().Options().scanSeconds, 1.0f);
  StepSeconds(1);
  EXPECT_EQ(Focused(), "corner");
  StepSeconds(1);
  EXPECT_EQ(Focused(), "a1");
  StepSeconds(0.5);
  Key("Space", 128);  // two seconds held: no step meanwhile
  EXPECT_EQ(Focused(), "a1");
  EXPECT_EQ(log->heard.size(), 2u);
  StepSeconds(0.9);
  EXPECT_EQ(Focused(), "a1") << "the pace starts again after the press";
  StepSeconds(0.2);
  EXPECT_EQ(Focused(), "a2");
  Key("Enter");
  EXPECT_EQ(log->heard.size(), 4u) << "either default switch key presses";
}

TEST_F(FocusTest, TwoSwitchesStepWithOneAndPressWithTheOther) {
  AccessOptions options;
  options.mode = AccessMode::TwoSwitches;
  options.stepKey = "F";
  options.pressKey = "J";
  engine().GetFocus().SetOptions(options);
  StepSeconds(6);
  EXPECT_EQ(Focused(), "") << "no scanning";
  Key("F");
  Key("F");
  EXPECT_EQ(Focused(), "a1");
  Key("J");
  EXPECT_EQ(log->heard.size(), 2u);
}

}  // namespace
}  // namespace kc
