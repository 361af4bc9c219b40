/*
 * Drives scr_button through a running engine and checks the events, sprites, scale and sound that
 * come out. ButtonTest builds a camera, a watcher and one button; its pointer helpers queue one
 * event and then run one frame, so a test reads as a list of frames. A press only arms the button
 * in its own frame, and the down event comes in the next if the pointer is still over it, which is
 * why a test that presses at once expects down in frame 2. ButtonDelegateTest adds subscribers to
 * check the events' own subscription rules.
 */
#include "ui/scr_button.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/store/stored_settings.h"
#include "platform/tween/tweens.h"
#include "support/engine_fixture.h"
#include "support/case_name.h"

namespace {

using Kind = kc::PointerEvent::Kind;

// 1/64 s is exact in binary, so real time and the scale animation land on known
// values: a scaleTime of 1/8 s runs exactly eight frames.
constexpr float kStep = 1.0f / 64;
constexpr float kEightFrames = 8 * kStep;

// Subscribes to a button's three events and notes each as "<frame> <object> <event>";
// the hooks let a test act from inside a handler.
class ButtonWatcher : public kc::Component {
  KC_COMPONENT(ButtonWatcher)
 public:
  static void Describe(kc::TypeBuilder<ButtonWatcher>&) {}

  // May be called for several buttons; their events then share one list in the order they were
  // raised, and the object name in an entry tells them apart.
  void Watch(scr_button& b) {
    b.ButtonDownEvent.Subscribe(*this, &ButtonWatcher::Down);
    b.ButtonUpEvent.Subscribe(*this, &ButtonWatcher::Up);
    b.ButtonPressedEvent.Subscribe(*this, &ButtonWatcher::Pressed);
  }
  void Down(scr_button& b) {
    Note(b, "down");
    if (onDown) onDown(b);
  }
  void Up(scr_button& b) { Note(b, "up"); }
  void Pressed(scr_button& b) {
    Note(b, "pressed");
    if (onPressed) onPressed(b);
  }

  std::vector<std::string> heard;
  std::function<void(scr_button&)> onDown;
  std::function<void(scr_button&)> onPressed;

 private:
  // Reads the frame count at the moment of the call, so an event raised between two frames, as by
  // CancelPress, carries the number of the frame last run.
  void Note(const scr_button& b, const char* event) {
    heard.push_back(std::to_string(GetEngine().GetTime().frameCount) + " " + b.GetObject().Name() + " " + event);
  }
};
KC_DEFINE_COMPONENT(ButtonWatcher)

kc::SpritePtr MakeSprite(const std::string& path) {
  // Tests compare sprites by pointer, so each call has to give a new object; no image is loaded
  // here.
  auto sprite = std::make_shared<kc::Sprite>();
  sprite->path = path;
  return sprite;
}

// On the button and off it; the button's box spans x -1..1, y -0.5..0.5.
const kc::Vec3 kOn{0.5f, 0.2f, 0};
const kc::Vec3 kOff{0, 3, 0};

class ButtonTest : public kc::test::EngineTest {
 protected:
  // The order matters: MakeButton hands its button to the watcher, so the watcher must exist
  // first. The two sprites are ready by then, as member initialisers run before the constructor
  // body.
  ButtonTest() : EngineTest(KC_TEST_FIXTURES "/assets", kStep) {
    kc::SceneObject& cameraObject = scene().CreateObject("Main Camera");
    // Seen from z -100, the object with the smaller z is the nearer of two.
    cameraObject.SetPosition({0, 0, -100});
    camera = cameraObject.AddComponent<kc::Camera>();
    watcher = scene().CreateObject("Watcher").AddComponent<ButtonWatcher>();
    button = &MakeButton("Button", {0, 0, 0});
  }

  // Builds a button that shows the up sprite from the beginning and reports to the shared watcher.
  // Its box should keep clear of x -1..1, y -0.5..0.5 unless it is meant to overlap the fixture's
  // own button.
  scr_button& MakeButton(const std::string& name, kc::Vec3 position, kc::Vec3 size = {2, 1, 1}) {
    kc::SceneObject& object = scene().CreateObject(name);
    object.SetPosition(position);
    object.AddComponent<kc::BoxHitArea>()->SetSize(size);
    object.AddComponent<kc::SpriteView>()->sprite = up;
    auto* b = object.AddComponent<scr_button>();
    b->upSprite = up;
    b->downSprite = down;
    watcher->Watch(*b);
    return *b;
  }

  // One frame with the pointer event at a world point (seen through the main camera).
  void Pointer(Kind kind, kc::Vec3 world) {
    // The fixture's main camera turns the world point into a screen point, even when the button
    // under test looks through another camera.
    engine().QueuePointerEvent({kind, camera->WorldToScreen(world)});
    Step();
  }
  void Press(kc::Vec3 world = kOn) { Pointer(Kind::Down, world); }
  void SlideTo(kc::Vec3 world) { Pointer(Kind::Move, world); }
  void Release(kc::Vec3 world = kOn) { Pointer(Kind::Up, world); }

  // Reads the view on the button's own object, so it does not suit a button that has none or finds
  // its view on a descendant.
  static kc::SpritePtr Shown(const scr_button& b) { return b.GetObject().GetComponent<kc::SpriteView>()->sprite; }
  static kc::Vec3 Scale(const scr_button& b) { return b.GetObject().LocalScale(); }
  // Must match the format ButtonWatcher::Note writes: Heard(2, "Button down") gives "2 Button
  // down".
  std::string Heard(long frame, const std::string& what) const { return std::to_string(frame) + " " + what; }
  long Frame() { return engine().GetTime().frameCount; }

  kc::SpritePtr up = MakeSprite("up.png");
  kc::SpritePtr down = MakeSprite("down.png");
  kc::Camera* camera = nullptr;
  ButtonWatcher* watcher = nullptr;
  scr_button* button = nullptr;
};

// ---- The state table --------------------------------------------------------------

struct Input {
  std::optional<Kind> kind;  // none: the pointer stays as it is for a frame
  kc::Vec3 where;
};
const Input kHold{std::nullopt, {}};

struct Gesture {
  const char* name;
  std::vector<Input> frames;
  std::vector<std::pair<int, const char*>> heard;  // frame index in `frames`, event
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of its raw bytes.
void PrintTo(const Gesture& g, std::ostream* os) { *os << g.name; }

// Index 0 is the frame of the first input. In TapHeldOneFrame the press arms at 0 and the release
// comes at 1, so down and pressed both fall in frame 1, in that order. In
// SlidesOffAtOnceThenBackOn the pointer is off at 1, when down would have come, so down waits for
// the return at 2. A press that begins off the button arms nothing, so sliding on and releasing
// there raises no event.
std::vector<Gesture> Gestures() {
  return {
      {"HoldThenReleaseOn", {{Kind::Down, kOn}, kHold, kHold, {Kind::Up, kOn}}, {{1, "down"}, {3, "pressed"}}},
      {"TapHeldOneFrame", {{Kind::Down, kOn}, {Kind::Up, kOn}}, {{1, "down"}, {1, "pressed"}}},
      {"SlideOffReleaseOff",
       {{Kind::Down, kOn}, kHold, {Kind::Move, kOff}, {Kind::Up, kOff}},
       {{1, "down"}, {2, "up"}}},
      {"SlideOffSlideBackReleaseOn",
       {{Kind::Down, kOn}, kHold, {Kind::Move, kOff}, {Kind::Move, kOn}, {Kind::Up, kOn}},
       {{1, "down"}, {2, "up"}, {3, "down"}, {4, "pressed"}}},
      {"SlidesOffBeforeItShowsPressed", {{Kind::Down, kOn}, {Kind::Move, kOff}, {Kind::Up, kOff}}, {}},
      {"SlidesOffAtOnceThenBackOn",
       {{Kind::Down, kOn}, {Kind::Move, kOff}, {Kind::Move, kOn}, {Kind::Up, kOn}},
       {{2, "down"}, {3, "pressed"}}},
      {"BeginsOffSlidesOnReleasesOn", {{Kind::Down, kOff}, {Kind::Move, kOn}, kHold, {Kind::Up, kOn}}, {}},
      {"TwoTapsInARow",
       {{Kind::Down, kOn}, {Kind::Up, kOn}, {Kind::Down, kOn}, {Kind::Up, kOn}},
       {{1, "down"}, {1, "pressed"}, {3, "down"}, {3, "pressed"}}},
  };
}

class ButtonGestureTest : public ButtonTest, public ::testing::WithParamInterface<Gesture> {};

// Plays one row and compares three records of it: the watcher's list, the "button" events in the
// trace and the number of sounds. Afterwards the button must be back at rest, whatever the gesture
// was.
TEST_P(ButtonGestureTest, RaisesTheseEventsInTheseFramesAndPlaysTheSoundOnEachDown) {
  const Gesture& gesture = GetParam();
  button->snd_down = kc::SoundClip::Silent("click", 0.1f);
  Step();  // start-up steps
  // The start-up step has used up a frame, so the row's indexes count from the one after it: with
  // first at 2, index 1 is frame 3.
  const long first = Frame() + 1;

  for (const Input& input : gesture.frames) {
    if (input.kind) {
      Pointer(*input.kind, input.where);
    } else {
      Step();
    }
  }

  std::vector<std::string> expected;
  std::size_t downs = 0;
  for (auto [index, event] : gesture.heard) {
    expected.push_back(Heard(first + index, std::string("Button ") + event));
    // Each down is expected to play the click once, so the downs in the row give the number of
    // sounds: two for SlideOffSlideBackReleaseOn.
    downs += std::string(event) == "down";
  }
  EXPECT_EQ(watcher->heard, expected);
  const auto traced = EventsNamed("button");
  // A differing count has to stop the test here, as the loop uses one index for both lists.
  ASSERT_EQ(traced.size(), gesture.heard.size());
  for (std::size_t i = 0; i < traced.size(); ++i) {
    EXPECT_EQ(traced[i]["f"], first + gesture.heard[i].first);
    EXPECT_EQ(traced[i]["object"], "Button");
    EXPECT_EQ(traced[i]["event"], gesture.heard[i].second);
  }
  EXPECT_EQ(EventsNamed("sound").size(), downs);
  EXPECT_FALSE(button->isDown);
  EXPECT_EQ(Shown(*button), up);
  StepSeconds(0.1);
  EXPECT_EQ(Scale(*button), kc::Vec3::One());
}

// The row's name becomes the end of the test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(StateTable, ButtonGestureTest, ::testing::ValuesIn(Gestures()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, ArmingTakesItsFrameAndShowsNothingUntilTheNext) {
  button->snd_down = kc::SoundClip::Silent("click", 0.1f);
  // With scaleTime 0 a scale change lands in the frame it begins, so a size still at 1 after the
  // press shows that none has begun.
  button->scaleTime = 0;
  button->targetScale = 2;
  Press();
  EXPECT_TRUE(button->isDown);
  EXPECT_FALSE(button->isPressed);
  EXPECT_TRUE(watcher->heard.empty());
  EXPECT_EQ(Shown(*button), up);
  EXPECT_EQ(Scale(*button), kc::Vec3::One());
  EXPECT_TRUE(EventsNamed("sound").empty());

  Step();
  EXPECT_TRUE(button->isPressed);
  EXPECT_EQ(Shown(*button), down);
  EXPECT_EQ(Scale(*button), (kc::Vec3{2, 2, 1}));
  EXPECT_EQ(EventsNamed("sound").size(), 1u);
}

// The release clears isDown at once but leaves isPressed set until the next press arms. So
// isPressed alone does not tell that the button is being held.
TEST_F(ButtonTest, IsPressedKeepsItsValueAfterTheReleaseUntilTheNextPressIsArmed) {
  Press();
  Step();
  Release();
  EXPECT_FALSE(button->isDown);
  EXPECT_TRUE(button->isPressed);
  Press();
  EXPECT_TRUE(button->isDown);
  EXPECT_FALSE(button->isPressed);
}

// A gesture that takes a press over (a swipe of the board) ends it: the pressed look
// springs back with an up event, the release over the button is no press, and the
// next tap is one as ever.
TEST_F(ButtonTest, ACancelledPressEndsWithoutAPressAndTheNextTapCounts) {
  button->scaleTime = 0;
  button->targetScale = 2;
  Press();
  Step();
  ASSERT_TRUE(button->isPressed);
  // Called between frames, so the up event is raised at once and carries frame 2, the same as the
  // down. The sprite is back when the call returns, while the size is checked one frame later.
  button->CancelPress();
  EXPECT_FALSE(button->isDown);
  EXPECT_FALSE(button->isPressed);
  EXPECT_EQ(Shown(*button), up);
  Step();
  EXPECT_EQ(Scale(*button), kc::Vec3::One());
  Release();
  EXPECT_EQ(watcher->heard, (std::vector<std::string>{Heard(2, "Button down"), Heard(2, "Button up")}));

  // Cancelled while it arms: nothing is heard at all.
  watcher->heard.clear();
  Press();
  button->CancelPress();
  Step();
  Release();
  EXPECT_TRUE(watcher->heard.empty());

  const long tapFrame = Frame() + 1;
  Press();
  Step();
  Release();
  EXPECT_EQ(watcher->heard, (std::vector<std::string>{Heard(tapFrame + 1, "Button down"),
                                                      Heard(tapFrame + 2, "Button pressed")}));
}

// ---- Which button the pointer is over ---------------------------------------------

TEST_F(ButtonTest, OfOverlappingButtonsOnlyTheOneNearerTheCameraReacts) {
  // At z -1 this box lies in front of the fixture's button under the same pointer, so the one
  // behind raises nothing and keeps its up sprite.
  scr_button& front = MakeButton("Front", {0, 0, -1});
  Press();
  Step();
  Release();
  EXPECT_EQ(watcher->heard, (std::vector<std::string>{Heard(2, "Front down"), Heard(3, "Front pressed")}));
  EXPECT_FALSE(button->isPressed);
  EXPECT_EQ(Shown(*button), up);
  EXPECT_EQ(Shown(front), up);
}

TEST_F(ButtonTest, SlidingBehindANearerHitAreaCountsAsOff) {
  // This box spans x -2..2, so x 1.5 is still inside it; it is the cover in front, at z -1, that
  // makes the slide count as leaving. At y -3.5 both stay clear of the fixture's button.
  scr_button& wide = MakeButton("Wide", {0, -3.5f, 0}, {4, 1, 1});
  kc::SceneObject& cover = scene().CreateObject("Cover");
  cover.SetPosition({1.5f, -3.5f, -1});
  cover.AddComponent<kc::BoxHitArea>();
  Press({-1.5f, -3.5f, 0});
  Step();
  SlideTo({1.5f, -3.5f, 0});
  Release({1.5f, -3.5f, 0});
  EXPECT_EQ(watcher->heard, (std::vector<std::string>{Heard(2, "Wide down"), Heard(3, "Wide up")}));
  EXPECT_FALSE(wide.isDown);
}

TEST_F(ButtonTest, CastsThroughItsOwnViewCameraWhenOneIsSet) {
  kc::SceneObject& sideObject = scene().CreateObject("Side Camera");
  sideObject.SetPosition({50, 0, -100});
  kc::Camera* side = sideObject.AddComponent<kc::Camera>();
  side->isMain = false;
  scr_button& far = MakeButton("Far", {50, 0, 0});
  far.viewCamera = side;
  // One screen point serves both: the side camera stands straight in front of Far, as the main
  // camera does before the fixture's button, so each sees its own button at the screen centre and
  // both react to the same tap.
  const kc::Vec3 screenCentreSeenFromMain{0, 0, 0};

  // The main camera sees the fixture's button there; each button casts through its own.
  Press(screenCentreSeenFromMain);
  Release(screenCentreSeenFromMain);
  EXPECT_EQ(watcher->heard, (std::vector<std::string>{Heard(2, "Button down"), Heard(2, "Button pressed"),
                                                      Heard(2, "Far down"), Heard(2, "Far pressed")}));
}

// ---- Feedback: sprites --------------------------------------------------------------

struct StayDownCase {
  const char* name;
  bool stayDown;
  bool slideOffBeforeRelease;
  bool downSpriteAtTheEnd;
};
void PrintTo(const StayDownCase& c, std::ostream* os) { *os << c.name; }

class StayDownTest : public ButtonTest, public ::testing::WithParamInterface<StayDownCase> {};

// The slid-off case shows that stayDown depends on how the press ends: leaving the button brings
// the up sprite back, and the release outside does not change that.
TEST_P(StayDownTest, LeavesTheDownSpriteOnlyAfterACompletedPress) {
  button->stayDown = GetParam().stayDown;
  Press();
  Step();
  EXPECT_EQ(Shown(*button), down);
  if (GetParam().slideOffBeforeRelease) {
    SlideTo(kOff);
    EXPECT_EQ(Shown(*button), up);
    Release(kOff);
  } else {
    Release();
  }
  EXPECT_EQ(Shown(*button), GetParam().downSpriteAtTheEnd ? down : up);
}

INSTANTIATE_TEST_SUITE_P(Cases, StayDownTest,
                         ::testing::Values(StayDownCase{"PlainPress", false, false, false},
                                           StayDownCase{"StayDownPress", true, false, true},
                                           StayDownCase{"StayDownSlidOff", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// What a pressed handler does to the sprites, and what shows once the release is over.
struct PressedHandlerCase {
  const char* name;
  bool stayDown;
  std::function<void(scr_button&, const kc::SpritePtr& other)> handler;
  // Serves as the index into the test's expected array, so the order here and there must agree: Up
  // is 0, Down 1, Other 2.
  enum { Up, Down, Other } shownAtTheEnd;
};
void PrintTo(const PressedHandlerCase& c, std::ostream* os) { *os << c.name; }

class PressedHandlerSpriteTest : public ButtonTest, public ::testing::WithParamInterface<PressedHandlerCase> {};

TEST_P(PressedHandlerSpriteTest, TheUpSpriteIsShownAfterThePressedHandlersReturn) {
  const kc::SpritePtr other = MakeSprite("other.png");
  button->stayDown = GetParam().stayDown;
  // Starts true so that a handler that did not run would fail the check below.
  bool isDownInHandler = true;
  watcher->onPressed = [&](scr_button& b) {
    isDownInHandler = b.isDown;
    GetParam().handler(b, other);
  };
  Press();
  Step();
  Release();

  EXPECT_FALSE(isDownInHandler);
  const kc::SpritePtr expected[] = {up, down, other};
  EXPECT_EQ(Shown(*button), expected[GetParam().shownAtTheEnd]);
}

// Without stayDown the release shows upSprite as it stands after the handler, so SetsUpSprite ends
// on the new sprite and ShowDownSprite is overruled. With stayDown the release leaves the view
// alone and the handler's last call decides: ChangeSprite shows the new up sprite, as isDown is
// already false, and ShowUpSprite followed by ShowDownSprite ends on down.
INSTANTIATE_TEST_SUITE_P(
    Cases, PressedHandlerSpriteTest,
    ::testing::Values(
        PressedHandlerCase{"NothingStayDown", true, [](scr_button&, const kc::SpritePtr&) {},
                           PressedHandlerCase::Down},
        PressedHandlerCase{"SetsUpSprite", false, [](scr_button& b, const kc::SpritePtr& o) { b.upSprite = o; },
                           PressedHandlerCase::Other},
        PressedHandlerCase{"ChangeSprite", false,
                           [](scr_button& b, const kc::SpritePtr& o) { b.ChangeSprite(o, b.downSprite); },
                           PressedHandlerCase::Other},
        PressedHandlerCase{"ChangeSpriteStayDown", true,
                           [](scr_button& b, const kc::SpritePtr& o) { b.ChangeSprite(o, b.downSprite); },
                           PressedHandlerCase::Other},
        PressedHandlerCase{"ShowDownSprite", false, [](scr_button& b, const kc::SpritePtr&) { b.ShowDownSprite(); },
                           PressedHandlerCase::Up},
        PressedHandlerCase{"ShowDownSpriteStayDown", true,
                           [](scr_button& b, const kc::SpritePtr&) {
                             b.ShowUpSprite();
                             b.ShowDownSprite();
                           },
                           PressedHandlerCase::Down}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, ShowUpAndShowDownNeedBothTheViewAndTheSprite) {
  Step();
  button->ShowDownSprite();
  EXPECT_EQ(Shown(*button), down);
  button->ShowUpSprite();
  EXPECT_EQ(Shown(*button), up);

  // With no down sprite to show, the call changes nothing and the up sprite stays.
  button->downSprite = nullptr;
  button->ShowDownSprite();
  EXPECT_EQ(Shown(*button), up);
  // Now the up sprite is the missing one: ShowDownSprite takes effect and ShowUpSprite leaves its
  // result in place.
  button->upSprite = nullptr;
  button->downSprite = down;
  button->ShowDownSprite();
  button->ShowUpSprite();
  EXPECT_EQ(Shown(*button), down);
}

TEST_F(ButtonTest, WithoutASpriteViewTheSwapsAreSkipped) {
  kc::SceneObject& bare = scene().CreateObject("Bare");
  bare.SetPosition({0, -3, 0});
  bare.AddComponent<kc::BoxHitArea>()->SetSize({2, 1, 1});
  auto* plain = bare.AddComponent<scr_button>();
  plain->upSprite = up;
  plain->downSprite = down;
  watcher->Watch(*plain);

  Press({0, -3, 0});
  Step();
  plain->ShowDownSprite();
  // The fields are swapped in the middle of a press: both are stored though there is no view to
  // update, and the press still completes.
  plain->ChangeSprite(down, up);
  Release({0, -3, 0});
  EXPECT_EQ(plain->renderer.Get(), nullptr);
  EXPECT_EQ(plain->upSprite, down);
  EXPECT_EQ(plain->downSprite, up);
  EXPECT_EQ(watcher->heard, (std::vector<std::string>{Heard(2, "Bare down"), Heard(3, "Bare pressed")}));
}

TEST_F(ButtonTest, ChangeSpriteStoresBothAndShowsTheOneForTheCurrentState) {
  const kc::SpritePtr otherUp = MakeSprite("other-up.png");
  const kc::SpritePtr otherDown = MakeSprite("other-down.png");
  Step();
  button->ChangeSprite(otherUp, otherDown);
  EXPECT_EQ(button->upSprite, otherUp);
  EXPECT_EQ(button->downSprite, otherDown);
  EXPECT_EQ(Shown(*button), otherUp);

  Press();  // armed: isDown is set, though nothing shows pressed yet
  button->ChangeSprite(up, down);
  // ChangeSprite goes by isDown, not isPressed, so the down sprite appears a frame before the
  // press itself would show it.
  EXPECT_EQ(Shown(*button), down);
}

TEST_F(ButtonTest, FindsTheFirstSpriteViewAmongItsActiveDescendants) {
  kc::SceneObject& parent = scene().CreateObject("Parent");
  parent.SetPosition({0, -3, 0});
  parent.AddComponent<kc::BoxHitArea>()->SetSize({2, 1, 1});
  // Set under the parent ahead of the other child, so its view would be the first one found if
  // inactive objects counted.
  kc::SceneObject& hidden = scene().CreateObject("Hidden");
  hidden.SetParent(&parent, false);
  hidden.SetActive(false);
  auto* hiddenView = hidden.AddComponent<kc::SpriteView>();
  kc::SceneObject& shown = scene().CreateObject("Shown");
  shown.SetParent(&parent, false);
  kc::SceneObject& grandchild = scene().CreateObject("Grandchild");
  grandchild.SetParent(&shown, false);
  // Two levels down, which shows that the search goes past direct children.
  auto* view = grandchild.AddComponent<kc::SpriteView>();
  auto* b = parent.AddComponent<scr_button>();
  b->downSprite = down;

  Press({0, -3, 0});
  EXPECT_EQ(b->renderer.Get(), view);
  Step();
  EXPECT_EQ(view->sprite, down);
  EXPECT_EQ(hiddenView->sprite, nullptr);
}

// ---- Feedback: the press sound ------------------------------------------------------

TEST_F(ButtonTest, PressSoundPlaysWhateverTheStoredSwitchesSay) {
  // The click still plays at volume 1 with these three stored values at 0, so the button must not
  // make its sound depend on them.
  for (const char* key : {"qz4_music-swe", "qz4_sound-swe", "qz4_voice-swe"}) engine().Store().SetInt(key, 0);
  button->snd_down = kc::SoundClip::Silent("click", 0.1f);
  Press();
  Step();
  const auto sounds = EventsNamed("sound");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0]["clip"], "click");
  EXPECT_EQ(sounds[0]["volume"], 1.0);
  EXPECT_EQ(sounds[0]["pitch"], 1.0);
  EXPECT_EQ(sounds[0]["delay"], 0.0);
  EXPECT_NE(scene().Find("Snd: click"), nullptr);
}

// The log must stay empty too: a button without a clip is a normal setup, not something to report.
TEST_F(ButtonTest, WithoutAPressSoundNothingIsPlayedOrLogged) {
  Press();
  Step();
  Release();
  EXPECT_TRUE(EventsNamed("sound").empty());
  EXPECT_TRUE(logs.empty());
}

// ---- Feedback: coScale --------------------------------------------------------------

class ScaleUnderTimeScaleTest : public ButtonTest, public ::testing::WithParamInterface<float> {};

// A time scale of 0 makes game time stand still, so the same growth in both cases shows that it
// follows real time. The down frame still has size 1, then each frame adds an eighth: 1.5 at frame
// 4 and exactly 2 at frame 8.
TEST_P(ScaleUnderTimeScaleTest, GrowsLinearlyOverScaleTimeOfRealTime) {
  engine().SetTimeScale(GetParam());
  button->scaleTime = kEightFrames;
  button->targetScale = 2;
  Press();
  Step();  // down: the first step runs at once, at the start value
  EXPECT_EQ(Scale(*button), kc::Vec3::One());
  for (int frame = 1; frame < 8; ++frame) {
    Step();
    const float expected = 1 + frame / 8.0f;
    EXPECT_FLOAT_EQ(Scale(*button).x, expected) << "frame " << frame;
    EXPECT_FLOAT_EQ(Scale(*button).y, expected) << "frame " << frame;
  }
  Step();
  EXPECT_EQ(Scale(*button), (kc::Vec3{2, 2, 1}));
  Step(4);
  EXPECT_EQ(Scale(*button), (kc::Vec3{2, 2, 1}));
}

// The float goes through Spelled because a test name cannot hold a dot or a minus sign.
INSTANTIATE_TEST_SUITE_P(TimeScales, ScaleUnderTimeScaleTest, ::testing::Values(1.0f, 0.0f),
                         [](const auto& info) { return "TimeScale_" + kc::test::Spelled(info.param); });

class JumpingScaleTest : public ButtonTest, public ::testing::WithParamInterface<float> {};

TEST_P(JumpingScaleTest, ScaleTimeOfZeroOrLessJumpsInTheFrameTheChangeStarts) {
  button->scaleTime = GetParam();
  button->targetScale = 1.5f;
  Press();
  Step();
  EXPECT_EQ(Scale(*button), (kc::Vec3{1.5f, 1.5f, 1}));
  SlideTo(kOff);
  EXPECT_EQ(Scale(*button), kc::Vec3::One());
  // Coming back on raises down again and the size jumps to 1.5, so the final 1 is the work of the
  // release, not of the slide off.
  SlideTo(kOn);
  Release();
  EXPECT_EQ(Scale(*button), kc::Vec3::One());
}

INSTANTIATE_TEST_SUITE_P(ZeroOrLess, JumpingScaleTest, ::testing::Values(0.0f, -1.0f),
                         [](const auto& info) { return "ScaleTime_" + kc::test::Spelled(info.param); });

TEST_F(ButtonTest, WithCalmerMotionAPressKeepsTheButtonsSizeAndStillPresses) {
  engine().GetTweens().SetCalm(true);
  button->scaleTime = kEightFrames;
  button->targetScale = 2;
  Press();
  // Ten frames cover the whole eight-frame growth, so a size of 1 throughout means that the change
  // is skipped, not merely late.
  for (int frame = 0; frame < 10; ++frame) {
    Step();
    EXPECT_EQ(Scale(*button), kc::Vec3::One()) << "frame " << frame;
  }
  Release();
  EXPECT_EQ(Scale(*button), kc::Vec3::One());
  ASSERT_FALSE(watcher->heard.empty());
  EXPECT_NE(watcher->heard.back().find("Button pressed"), std::string::npos);
}

TEST_F(ButtonTest, ReleaseOffTheButtonGrowsItForAnInstantAndShrinksItBack) {
  button->scaleTime = kEightFrames;
  button->targetScale = 2;
  Press();
  Step();
  SlideTo(kOff);  // up: shrinking from 2
  Step(8);
  ASSERT_EQ(Scale(*button), kc::Vec3::One());

  // The size is already back at 1 when the pointer is let go outside, yet that release starts the
  // shrink anew from the target 2, though it raises no event.
  Release(kOff);
  EXPECT_EQ(Scale(*button), (kc::Vec3{2, 2, 1}));
  Step(8);
  EXPECT_EQ(Scale(*button), kc::Vec3::One());
}

TEST_F(ButtonTest, ANewScaleChangeReplacesTheRunningOne) {
  button->scaleTime = kEightFrames;
  button->targetScale = 2;
  Press();
  Step();
  Step(2);  // growing, a quarter of the way
  ASSERT_FLOAT_EQ(Scale(*button).x, 1.25f);

  // The replaced growth, were it still running, would finish at once at 2.
  button->scaleTime = 0;
  SlideTo(kOff);
  EXPECT_EQ(Scale(*button), kc::Vec3::One());
  Step(3);
  EXPECT_EQ(Scale(*button), kc::Vec3::One());
}

TEST_F(ButtonTest, ArmingStopsARunningScaleChange) {
  button->scaleTime = kEightFrames;
  button->targetScale = 2;
  Press();
  Release();  // shrinking from 2 over eight frames
  Step(2);
  // Two of the eight frames are done: 2 - 2/8 = 1.75.
  ASSERT_FLOAT_EQ(Scale(*button).x, 1.75f);

  Press();
  SlideTo(kOff);  // never shows pressed, so nothing restarts the scale
  // Enough frames for the shrink to have reached 1, had the arming not stopped it.
  Step(8);
  EXPECT_FLOAT_EQ(Scale(*button).x, 1.75f);
  EXPECT_FLOAT_EQ(Scale(*button).y, 1.75f);
}

TEST_F(ButtonTest, QuickTapEndsAtTheDefaultScale) {
  button->scaleTime = kEightFrames;
  button->targetScale = 2;
  Press();
  Release();
  // Down and pressed fall in this one frame, so the growth just begun gives way to the shrink,
  // which starts from the full target and not from the size reached so far. Four frames later it
  // stands at 2 - 4/8 = 1.5.
  EXPECT_EQ(Scale(*button), (kc::Vec3{2, 2, 1}));
  Step(4);
  EXPECT_FLOAT_EQ(Scale(*button).x, 1.5f);
  Step(8);
  EXPECT_EQ(Scale(*button), kc::Vec3::One());
}

struct DefaultScaleCase {
  const char* name;
  std::optional<kc::Vec2> setDefaultScale;
  kc::Vec3 pressed;
  kc::Vec3 released;
};
void PrintTo(const DefaultScaleCase& c, std::ostream* os) { *os << c.name; }

class DefaultScaleTest : public ButtonTest, public ::testing::WithParamInterface<DefaultScaleCase> {};

// The routine writes x and y from defaultScale, never from the current scale, and
// leaves z alone.
TEST_P(DefaultScaleTest, ScaleFollowsDefaultScaleAndKeepsZ) {
  // Chosen to differ from the default scale: a routine that worked from the current size would
  // give 3 * 2 = 6 instead of 2, and the 7 shows whether z was touched.
  button->GetObject().SetLocalScale({3, 3, 7});
  button->scaleTime = 0;
  button->targetScale = 2;
  if (GetParam().setDefaultScale) {
    button->SetDefaultScale(*GetParam().setDefaultScale);
    EXPECT_EQ(button->defaultScale, (kc::Vec3{GetParam().setDefaultScale->x, GetParam().setDefaultScale->y, 0}));
  }
  // Setting the default does not resize the button; the size holds until the down frame.
  EXPECT_EQ(Scale(*button), (kc::Vec3{3, 3, 7}));
  Press();
  EXPECT_EQ(Scale(*button), (kc::Vec3{3, 3, 7}));
  Step();
  EXPECT_EQ(Scale(*button), GetParam().pressed);
  Release();
  EXPECT_EQ(Scale(*button), GetParam().released);
}

// The pressed size is the default times the targetScale of 2: (2, 0.5) gives (4, 1), and the
// release returns to (2, 0.5). Left unset, the default is 1, which gives 2 and then 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultScaleTest,
    ::testing::Values(DefaultScaleCase{"AuthoredDefault", std::nullopt, {2, 2, 7}, {1, 1, 7}},
                      DefaultScaleCase{"SetDefaultScale", kc::Vec2{2, 0.5f}, {4, 1, 7}, {2, 0.5f, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Enabling and disabling -------------------------------------------------------

TEST_F(ButtonTest, DisablingInADownHandlerLetsTheRestOfTheFrameRun) {
  button->snd_down = kc::SoundClip::Silent("click", 0.1f);
  button->scaleTime = 0;
  button->targetScale = 2;
  // The handler runs partway through the down frame; the sprite swap and the sound of that down
  // must still happen.
  watcher->onDown = [](scr_button& b) { b.SetEnabled(false); };
  Press();
  Step();
  EXPECT_FALSE(button->IsEnabled());
  EXPECT_EQ(Shown(*button), down);
  EXPECT_EQ(EventsNamed("sound").size(), 1u);

  // Disabled: the release goes unnoticed and the press state is kept.
  Release();
  Step(3);
  EXPECT_EQ(watcher->heard, std::vector<std::string>{Heard(2, "Button down")});
  EXPECT_TRUE(button->isDown);
  EXPECT_TRUE(button->isPressed);

  // Enabled again, it resumes from that state: the next release completes the press.
  watcher->onDown = nullptr;
  button->SetEnabled(true);
  // isDown and isPressed are still set from before, so this press raises no second down, and the
  // release after it gives the pressed event.
  Press();
  Release();
  EXPECT_EQ(watcher->heard, (std::vector<std::string>{Heard(2, "Button down"), Heard(Frame(), "Button pressed")}));
}

TEST_F(ButtonTest, DisablingInAPressedHandlerStillShrinksAndShowsTheUpSprite) {
  button->scaleTime = 0;
  button->targetScale = 2;
  watcher->onPressed = [](scr_button& b) { b.SetEnabled(false); };
  Press();
  Step();
  ASSERT_EQ(Scale(*button), (kc::Vec3{2, 2, 1}));
  Release();
  EXPECT_FALSE(button->IsEnabled());
  EXPECT_EQ(Scale(*button), kc::Vec3::One());
  EXPECT_EQ(Shown(*button), up);

  // A whole tap on the disabled button adds nothing: the two entries are the down and pressed of
  // the first one.
  Press();
  Release();
  EXPECT_EQ(watcher->heard.size(), 2u);
}

TEST_F(ButtonTest, ARunningScaleChangeFinishesWhileTheButtonIsDisabled) {
  button->scaleTime = kEightFrames;
  button->targetScale = 2;
  Press();
  Step();
  // Disabled in the down frame, with the size still at 1; eight frames later the growth has
  // reached 2, so it does not need the button to be enabled.
  button->SetEnabled(false);
  Step(8);
  EXPECT_EQ(Scale(*button), (kc::Vec3{2, 2, 1}));
}

// ---- ButtonDelegate -----------------------------------------------------------------

// Notes its calls into a shared list, so the order across subscribers shows.
class OrderedSubscriber : public kc::Component {
  KC_COMPONENT(OrderedSubscriber)
 public:
  static void Describe(kc::TypeBuilder<OrderedSubscriber>&) {}
  void First(scr_button& b) { Note("First", b); }
  void Second(scr_button& b) { Note("Second", b); }

  // Points at the fixture's list and must be set before the first event arrives; Subscriber does
  // that.
  std::vector<std::string>* calls = nullptr;
  // Runs after the call is noted and while the event is still being raised, so a test can change
  // subscriptions midway.
  std::function<void()> whileHandling;

 private:
  void Note(const char* method, scr_button& b) {
    calls->push_back(GetObject().Name() + "." + method + " from " + b.GetObject().Name());
    if (whileHandling) whileHandling();
  }
};
KC_DEFINE_COMPONENT(OrderedSubscriber)

class ButtonDelegateTest : public ButtonTest {
 protected:
  OrderedSubscriber& Subscriber(const std::string& name) {
    auto* s = scene().CreateObject(name).AddComponent<OrderedSubscriber>();
    s->calls = &calls;
    return *s;
  }
  // Takes two frames; the down and pressed events both come in the release frame.
  void Tap() {
    Press();
    Release();
  }
  std::vector<std::string> calls;
};

TEST_F(ButtonDelegateTest, RaisesInSubscriptionOrderWithTheRaisingButton) {
  OrderedSubscriber& a = Subscriber("A");
  OrderedSubscriber& b = Subscriber("B");
  // B subscribes before A though A was created first, and A subscribes twice, so the list matches
  // only if the order of the Subscribe calls is kept.
  button->ButtonPressedEvent.Subscribe(b, &OrderedSubscriber::Second);
  button->ButtonPressedEvent.Subscribe(a, &OrderedSubscriber::First);
  button->ButtonPressedEvent.Subscribe(a, &OrderedSubscriber::Second);
  Tap();
  EXPECT_EQ(calls, (std::vector<std::string>{"B.Second from Button", "A.First from Button", "A.Second from Button"}));
}

TEST_F(ButtonDelegateTest, UnsubscribeRemovesOnlyTheSameComponentAndMethod) {
  OrderedSubscriber& a = Subscriber("A");
  OrderedSubscriber& b = Subscriber("B");
  button->ButtonPressedEvent.Subscribe(a, &OrderedSubscriber::First);
  button->ButtonPressedEvent.Subscribe(a, &OrderedSubscriber::Second);
  button->ButtonPressedEvent.Subscribe(b, &OrderedSubscriber::First);
  // Takes out one of three: A's other method and B's same method must both survive, so component
  // and method have to match together.
  button->ButtonPressedEvent.Unsubscribe(a, &OrderedSubscriber::First);
  button->ButtonPressedEvent.Unsubscribe(b, &OrderedSubscriber::Second);  // never made: ignored
  Tap();
  EXPECT_EQ(calls, (std::vector<std::string>{"A.Second from Button", "B.First from Button"}));

  calls.clear();
  button->ButtonPressedEvent.Unsubscribe(a, &OrderedSubscriber::Second);
  button->ButtonPressedEvent.Unsubscribe(b, &OrderedSubscriber::First);
  Tap();
  EXPECT_TRUE(calls.empty());
  // Two taps, with a down and a pressed each.
  EXPECT_EQ(watcher->heard.size(), 4u);  // the watcher's own subscriptions are untouched
}

TEST_F(ButtonDelegateTest, ADestroyedSubscriberIsSkipped) {
  OrderedSubscriber& gone = Subscriber("Gone");
  OrderedSubscriber& stays = Subscriber("Stays");
  button->ButtonPressedEvent.Subscribe(gone, &OrderedSubscriber::First);
  button->ButtonPressedEvent.Subscribe(stays, &OrderedSubscriber::First);
  scene().Destroy(gone.GetObject());
  // A frame passes so that the destruction is over before the tap; the subscription itself is not
  // withdrawn.
  Step();
  Tap();
  EXPECT_EQ(calls, std::vector<std::string>{"Stays.First from Button"});
}

TEST_F(ButtonDelegateTest, ChangesMadeWhileRaisingApplyFromTheNextRaising) {
  OrderedSubscriber& a = Subscriber("A");
  OrderedSubscriber& b = Subscriber("B");
  button->ButtonPressedEvent.Subscribe(a, &OrderedSubscriber::First);
  button->ButtonPressedEvent.Subscribe(b, &OrderedSubscriber::First);
  bool changed = false;
  a.whileHandling = [&] {
    if (changed) return;
    changed = true;
    button->ButtonPressedEvent.Unsubscribe(a, &OrderedSubscriber::First);
    button->ButtonPressedEvent.Unsubscribe(b, &OrderedSubscriber::First);
    button->ButtonPressedEvent.Subscribe(b, &OrderedSubscriber::Second);
  };
  Tap();
  // B.First is still called though A's handler has just removed it, and B.Second is not called yet
  // though just added: a raising goes by the subscriptions it began with.
  EXPECT_EQ(calls, (std::vector<std::string>{"A.First from Button", "B.First from Button"}));

  calls.clear();
  Tap();
  EXPECT_EQ(calls, std::vector<std::string>{"B.Second from Button"});
}

TEST_F(ButtonDelegateTest, EachButtonRaisesOnlyToItsOwnSubscribers) {
  scr_button& other = MakeButton("Other", {0, -3, 0});
  OrderedSubscriber& a = Subscriber("A");
  other.ButtonDownEvent.Subscribe(a, &OrderedSubscriber::First);
  Tap();
  EXPECT_TRUE(calls.empty());
  Press({0, -3, 0});
  // The down that A listens for comes in this frame, as the press before it only arms the button.
  Release({0, -3, 0});
  EXPECT_EQ(calls, std::vector<std::string>{"A.First from Other"});
}

}  // namespace
