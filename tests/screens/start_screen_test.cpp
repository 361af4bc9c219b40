// The start screen on the tiny menu scene (support/menu_screen_fixture.h) with the
// camera over the title area, a state machine holding the start screen (id 0) and a
// stand-in category screen (id 1), and small templates for the start button, the
// title, the subtitle and the logos. 0.6 s after Enter is 36 frames after it.
#include "screens/scr_screenStart.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/audio_player.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "screens/menu_screen_id.h"
#include "screens/scr_FiniteStateMachine.h"
#include "settings/scr_settings.h"
#include "support/menu_screen_fixture.h"
#include "support/test_helpers.h"
#include "ui/scr_button.h"

namespace {

using kc::test::Near;
using kc::test::Text;
using kc::test::Sound;
using kc::test::At;
using kc::test::Frames;
using kc::test::kEnterFrame;

// The view is 10 units high, so from y 9.5 it spans 4.5 to 14.5, the range the layout numbers rest
// on. A press later brings y down to 0 and must leave x and z as they are here.
const kc::Vec3 kCameraStart{0, 9.5f, -100};
// Neither zero nor one, so a tween or a reset that touched the logo would show in the scale checks
// after Enter and after the screen has gone.
const kc::Vec3 kLogoScale{0.5f, 0.5f, 1};

// A press well after the button has grown in.
const long kPress = At(3.0);

// The category selection as far as the start screen is concerned: when it was
// entered and where the camera stood then.
class CategoryStandIn : public scr_FsmBaseState {
  KC_COMPONENT(CategoryStandIn)
 public:
  static void Describe(kc::TypeBuilder<CategoryStandIn>& t) { t.Inherit<scr_FsmBaseState>(); }
  void Enter() override {
    // Enter stamps the frame and the camera height together, so a test can prove that the camera
    // had already arrived when the switch was made.
    enteredAt = GetEngine().GetTime().frameCount;
    cameraYAtEnter = GetEngine().MainCamera()->GetObject().Position().y;
  }
  // Empty until Enter runs, which tells a screen that was cloned but never entered from one
  // entered in some early frame.
  std::optional<long> enteredAt;
  float cameraYAtEnter = 0;
};
KC_DEFINE_COMPONENT(CategoryStandIn)

// Rides on the start screen's object and answers the title's "PlayApplause", which
// the screen itself leaves unanswered, so the test hears when it arrives.
class ApplauseEar : public kc::Component {
  KC_COMPONENT(ApplauseEar)
 public:
  // The string must match the message the title sends when it has grown; with another name the ear
  // would stay silent and its list empty.
  static void Describe(kc::TypeBuilder<ApplauseEar>& t) { t.Message("PlayApplause", &ApplauseEar::Heard); }
  void Heard() { heardAt.push_back(GetEngine().GetTime().frameCount); }
  // One entry for each arrival, so a message sent twice fails the comparison as surely as one sent
  // in the wrong frame.
  std::vector<long> heardAt;
};
KC_DEFINE_COMPONENT(ApplauseEar)

std::vector<kc::ClipPtr> Swooshes(int count) {
  std::vector<kc::ClipPtr> clips;
  // Names count from 1 while the list counts from 0, so the clip at index 3 is "swoop4". A count
  // of 0 gives an empty list.
  for (int i = 1; i <= count; ++i) clips.push_back(kc::SoundClip::Silent("swoop" + std::to_string(i), 0.5f));
  return clips;
}

// The constructor only builds templates and the machine; nothing is live until EnterStartScreen
// runs the first frame. Settings, the safe area and changes to startTemplate therefore go in
// before that call, and checks after it go through the clones it collects.
class StartScreenTest : public kc::test::MenuScreenTest {
 protected:
  StartScreenTest() : MenuScreenTest(kCameraStart) {
    startTemplate = MakeStartTemplate();
    kc::SceneObject& categoryObject = scene().CreateTemplateObject("CategoryScreen", nullptr);
    auto* category = categoryObject.AddComponent<CategoryStandIn>();
    category->id = SCREEN_CATEGORY;
    machine = scene().CreateObject("Machine").AddComponent<scr_FiniteStateMachine>();
    // The list order agrees with the ids, start screen at 0 and category at 1; keep the two in
    // step when adding a screen.
    machine->states = {startTemplate, category};
    machine->defaultState = startTemplate;
  }

  // Builds what the screen clones on Enter. The clones keep these object names, and the tests look
  // up events, errors and scene objects by them, so renaming a template here breaks those checks.
  scr_screenStart* MakeStartTemplate() {
    kc::SceneObject& buttonObject = scene().CreateTemplateObject("StartButton", nullptr);
    // The tests press the button through simulated taps, so it needs a box for the pointer to hit.
    buttonObject.AddComponent<kc::BoxHitArea>()->SetSize({2, 1, 1});
    auto* button = buttonObject.AddComponent<scr_button>();
    // No press feedback of its own, so the button's scale shows only the screen's tweens.
    button->targetScale = 1;
    // The full size that the grow-in, shrink and pulse cases expect, written there as 1.35; change
    // them together.
    button->defaultScale = {1.35f, 1.35f, 1};
    kc::SceneObject& logo = scene().CreateTemplateObject("LogoMirn", nullptr);
    logo.SetLocalScale(kLogoScale);

    kc::SceneObject& object = scene().CreateTemplateObject("StartScreen", nullptr);
    auto* start = object.AddComponent<scr_screenStart>();
    // Added to the template so that it is cloned along with the screen; the test fetches the live
    // copy from screenObject.
    object.AddComponent<ApplauseEar>();
    start->id = SCREEN_START;
    start->btnStart = button;
    start->GameTitle = &scene().CreateTemplateObject("GameTitle", nullptr);
    start->GameSubtitle = &scene().CreateTemplateObject("GameSubtitle", nullptr);
    start->LogoZeph = &scene().CreateTemplateObject("LogoZeph", nullptr);
    start->LogoMirn = &logo;
    start->sfxCymbal = kc::SoundClip::Silent("cymbal", 1);
    start->sfxClick = kc::SoundClip::Silent("click", 0.2f);
    start->sfxApplause = kc::SoundClip::Silent("applause", 2);
    start->sndTitle = kc::SoundClip::Silent("title", 2);
    // Four is the shortest list the screen accepts without an error, since the swoosh it plays is
    // the fourth clip.
    start->sfxSwoop = Swooshes(4);
    return start;
  }

  // Runs the first frame, in which the machine clones and enters the start screen.
  void EnterStartScreen() {
    Step();
    // The current state is the machine's clone, not startTemplate. If it is missing or of another
    // type the cast gives null, the references below stay empty, and the ASSERT_TRUE(screen) in
    // the tests stops them before anything is dereferenced.
    screen = dynamic_cast<scr_screenStart*>(machine->CurrentState().Get());
    if (!screen) return;
    screenObject = &screen->GetObject();
    // The screen refers to the button as a component, while the tests need its object for
    // position, scale and taps.
    if (scr_button* b = screen->currentStartButton.Get()) button = &b->GetObject();
    title = screen->currentGameTitle;
    subtitle = screen->currentGameSubTitle;
    logo = screen->currentLogoMirn;
  }

  // A tap on the start button whose release comes in `frame`.
  void ReleaseStartButtonAt(long frame) { TapAt(*button, frame); }

  // The sounds of a whole run with a press at kPress.
  static std::vector<std::string> RunSounds(bool swooshAtEnter, bool pressSounds, bool pressSwooshes) {
    // Builds the list in order of the frame in which each sound is heard, because the tests
    // compare whole vectors. The title comes one frame after Enter and depends on no switch.
    std::vector<std::string> expected{Sound(kEnterFrame + 1, "title", 1, 1)};
    if (swooshAtEnter) expected.push_back(Sound(At(0.6), "swoop4", 0.5, 1));
    if (pressSounds) {
      expected.push_back(Sound(kPress, "click", 1, 1));
      expected.push_back(Sound(kPress, "cymbal", 1, 1));
    }
    if (pressSwooshes) {
      // One press gives three swooshes of the same clip, at 0, 18 and 30 frames after it, with the
      // last argument rising from 1 to 1.1 to 1.2.
      expected.push_back(Sound(kPress, "swoop4", 0.5, 1));
      expected.push_back(Sound(kPress + Frames(0.3), "swoop4", 0.5, 1.1));
      expected.push_back(Sound(kPress + Frames(0.5), "swoop4", 0.5, 1.2));
    }
    return expected;
  }

  int ErrorsMentioning(const std::string& text) const {
    // Counts log lines, not occurrences: a line that holds the text twice still counts once, and
    // warnings are left out.
    return static_cast<int>(std::count_if(logs.begin(), logs.end(), [&](const kc::LogLine& l) {
      return l.level == kc::LogLevel::Error && l.text.find(text) != std::string::npos;
    }));
  }

  // Null as long as the start screen is current and also in the frame between its destruction and
  // the switch, so a non-null result means the category screen has taken over.
  CategoryStandIn* Category() const { return dynamic_cast<CategoryStandIn*>(machine->CurrentState().Get()); }

  // The template, not the live screen. A change made here reaches the run only if it comes before
  // EnterStartScreen.
  scr_screenStart* startTemplate = nullptr;
  scr_FiniteStateMachine* machine = nullptr;

  // The live screen and its clones, from Enter on.
  kc::Ref<scr_screenStart> screen;
  // These references turn false when their object is destroyed, which is how the leaving test
  // tells what went with the screen from what stayed.
  kc::Ref<kc::SceneObject> screenObject;
  kc::Ref<kc::SceneObject> button;
  kc::Ref<kc::SceneObject> title;
  kc::Ref<kc::SceneObject> subtitle;
  kc::Ref<kc::SceneObject> logo;
};

// ---- Start-up -----------------------------------------------------------------------

TEST_F(StartScreenTest, StartUpAfterEnterFindsTheMusicHandlerAsksForSixtyFramesAndSpeaksTheTitle) {
  // Set to something other than 60 first, so the later value can only come from the screen.
  engine().SetTargetFrameRate(30);
  EnterStartScreen();
  ASSERT_TRUE(screen);
  // The first frame runs Enter but not yet the start-up, so the handler is still unknown and the
  // frame rate untouched.
  EXPECT_FALSE(screen->musicManager);
  EXPECT_EQ(engine().TargetFrameRate(), 30);
  // The swoosh is listed already, 36 frames early: a delayed sound is recorded when it is asked
  // for, under the frame in which it will be heard.
  EXPECT_EQ(SoundsHeard(), std::vector<std::string>{Sound(At(0.6), "swoop4", 0.5, 1)});

  Step();
  EXPECT_EQ(screen->musicManager.Get(), musicHandler);
  EXPECT_EQ(engine().TargetFrameRate(), 60);
  // The title was asked for a frame later than the swoosh but is heard sooner, so it stands first
  // in the list.
  EXPECT_EQ(SoundsHeard(),
            (std::vector<std::string>{Sound(kEnterFrame + 1, "title", 1, 1), Sound(At(0.6), "swoop4", 0.5, 1)}));
}

// ---- Sounds of a whole run, by switch -------------------------------------------------

struct SwitchCase {
  const char* name;
  // Music and voice vary between the cases, but the expected sounds are built without them; a
  // title that began to follow the voice switch would fail AllOff.
  bool music;
  bool voice;
  bool soundAtEnter;
  bool soundAtPress;  // the switch is read at the moment of playing
};
// Lets the test framework print a case by its name in failure messages rather than as raw bytes.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class StartScreenSwitchTest : public StartScreenTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(StartScreenSwitchTest, TheTitleIsAlwaysSpokenAndEveryOtherSoundFollowsTheSoundSwitch) {
  const SwitchCase& c = GetParam();
  scr_settings& settings = scr_settings::Instance(engine());
  settings.SetMusic(c.music);
  settings.SetVoice(c.voice);
  settings.SetSound(c.soundAtEnter);
  EnterStartScreen();
  ASSERT_TRUE(screen);
  // Stops short of the press so that the switch has its new value when the release arrives at
  // kPress. The swoosh of the entrance, at 0.6 s, is long past by then and keeps the old one.
  StepTo(kPress - 2);
  settings.SetSound(c.soundAtPress);
  ReleaseStartButtonAt(kPress);
  // The screen destroys itself 120 frames after the press and the category screen is entered one
  // frame later, hence the extra frame.
  StepTo(kPress + Frames(2) + 1);

  EXPECT_EQ(SoundsHeard(), RunSounds(c.soundAtEnter, c.soundAtPress, c.soundAtPress));
  ASSERT_NE(Category(), nullptr) << "the run went on to the category screen";
  EXPECT_TRUE(logs.empty());
}

INSTANTIATE_TEST_SUITE_P(Switches, StartScreenSwitchTest,
                         ::testing::Values(SwitchCase{"AllOn", true, true, true, true},
                                           SwitchCase{"SoundOff", true, true, false, false},
                                           SwitchCase{"AllOff", false, false, false, false},
                                           SwitchCase{"SoundOffJustBeforeThePress", true, true, true, false},
                                           SwitchCase{"SoundOnJustBeforeThePress", false, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Layout ---------------------------------------------------------------------------

struct SafeAreaCase {
  const char* name;
  kc::PixelRect safeArea;  // of a 1080 x 1920 screen
  kc::Vec3 logo;
};
void PrintTo(const SafeAreaCase& c, std::ostream* os) { *os << c.name; }

class StartScreenLayoutTest : public StartScreenTest, public ::testing::WithParamInterface<SafeAreaCase> {};

// The camera shows y 4.5 to 14.5 and x -2.8125 to 2.8125.
TEST_P(StartScreenLayoutTest, OnlyTheLogoFollowsTheSafeAreaAndTheClonesStartAtZeroScale) {
  // Must come before the first frame, in which the clones are made and the logo gets its place.
  engine().GetScreen().safeArea = GetParam().safeArea;
  EnterStartScreen();
  ASSERT_TRUE(screen && button && title && subtitle && logo);

  EXPECT_TRUE(Near(logo->Position(), GetParam().logo)) << Text(logo->Position());
  EXPECT_EQ(logo->LocalScale(), kLogoScale);
  EXPECT_TRUE(Near(button->Position(), {0, 7.3f, -1})) << Text(button->Position());
  EXPECT_TRUE(Near(title->Position(), {0, 11.65f, -1})) << Text(title->Position());
  EXPECT_TRUE(Near(subtitle->Position(), {0, 9, -2})) << Text(subtitle->Position());
  for (const kc::SceneObject* grown : {button.Get(), title.Get(), subtitle.Get()})
    EXPECT_EQ(grown->LocalScale(), kc::Vec3::Zero()) << grown->Name();

  // Only the subtitle hangs under the screen, so it alone of these clones is destroyed with it;
  // the others have no parent and outlive it.
  EXPECT_EQ(subtitle->Parent(), screenObject.Get());
  for (const kc::SceneObject* free : {button.Get(), title.Get(), logo.Get()})
    EXPECT_EQ(free->Parent(), nullptr) << free->Name();
  EXPECT_EQ(button->Name(), "StartButton");
  EXPECT_EQ(title->Name(), "GameTitle");
  EXPECT_EQ(subtitle->Name(), "GameSubtitle");
  EXPECT_EQ(logo->Name(), "LogoMirn");
  EXPECT_FALSE(screen->currentLogoZeph);
  // A template of this name does exist, so a null result shows both that Find passes over
  // templates and that no clone was made.
  EXPECT_EQ(scene().Find("LogoZeph"), nullptr);
}

// The logo sits 0.7 left of and 0.4 below the safe area's top right corner. With the top at 1800
// of 1920 pixels the edge is 4.5 + 10 * 0.9375 = 13.875, giving y 13.475; with the right side at
// 1000 of 1080 it is -2.8125 + 5.625 * 0.9259 = 2.3958, giving x 1.6958. The left inset ends at 80
// + 1000 = 1080, so the right edge and the logo do not move.
INSTANTIATE_TEST_SUITE_P(
    SafeAreas, StartScreenLayoutTest,
    ::testing::Values(SafeAreaCase{"WholeScreen", {0, 0, 1080, 1920}, {2.1125f, 14.1f, -2}},
                      SafeAreaCase{"NotchAtTheTop", {0, 0, 1080, 1800}, {2.1125f, 13.475f, -2}},
                      SafeAreaCase{"NotchAndRoundedRightCorner", {0, 0, 1000, 1800}, {1.695833f, 13.475f, -2}},
                      SafeAreaCase{"InsetOnTheLeftOnly", {80, 0, 1000, 1920}, {2.1125f, 14.1f, -2}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Entrance and leaving, frame by frame ---------------------------------------------

enum class Part { Title, Subtitle, Button };

// One tween of one part, with the scale it holds before and the scale it must reach exactly.
struct ScaleSpan {
  const char* name;
  Part part;
  bool afterPress;        // times count from the press at kPress, else from Enter
  double begins, ends;    // seconds
  kc::Vec3 from, to;
};
void PrintTo(const ScaleSpan& c, std::ostream* os) { *os << c.name; }

class StartScreenScaleTest : public StartScreenTest, public ::testing::WithParamInterface<ScaleSpan> {
 protected:
  kc::Vec3 ScaleOf(Part part) const {
    const kc::Ref<kc::SceneObject>& object = part == Part::Title ? title : part == Part::Subtitle ? subtitle : button;
    return object->LocalScale();
  }
};

// Until it begins the part holds its start value; from the frame after, it moves,
// and it is exactly at its end value from the end frame on.
TEST_P(StartScreenScaleTest, HoldsThenMovesOverItsSpanAndStaysAtItsEnd) {
  const ScaleSpan& span = GetParam();
  EnterStartScreen();
  ASSERT_TRUE(screen && button && title && subtitle);
  long origin = kEnterFrame;
  if (span.afterPress) {
    ReleaseStartButtonAt(kPress);
    // A press that the screen ignored would start no shrinking, and the loop below would then fail
    // frame after frame for a reason hard to see.
    ASSERT_TRUE(screen->pressedPlay);
    origin = kPress;
  }
  // For the title growing from 0.6 to 1.35 s these are 36 and 81 frames after Enter.
  const long begin = origin + Frames(span.begins);
  const long end = origin + Frames(span.ends);

  // The 30 frames past the end catch a part that drifts on. They must not reach 120 frames after
  // the press, when the subtitle dies with the screen: its shrinking ends at 36, so the loop stops
  // at 66.
  for (long frame = origin; frame <= end + 30; ++frame) {
    StepTo(frame);
    const kc::Vec3 scale = ScaleOf(span.part);
    if (frame <= begin) {
      EXPECT_TRUE(Near(scale, span.from)) << "frame " << frame << ": " << Text(scale);
    } else if (frame < end) {
      // Asks only that the end is not reached early. Nothing demands a steady climb, so an easing
      // that overshoots and comes back passes too.
      EXPECT_NE(scale, span.to) << "frame " << frame << ": " << Text(scale);
    } else {
      EXPECT_EQ(scale, span.to) << "frame " << frame << ": " << Text(scale);
    }
    // Pins the beginning to the frame; without it a tween that started late but still ended in
    // time would pass.
    if (frame == begin + 1) {
      EXPECT_FALSE(Near(scale, span.from)) << "frame " << frame << ": " << Text(scale);
    }
  }
}

// Growing, the title and subtitle take 0.75 s each and overlap, and the button follows in 0.5 s.
// After the press the three shrink for 0.5 s each, starting 0.1 s apart, and are gone at 0.7 s,
// before the camera moves at 1 s.
INSTANTIATE_TEST_SUITE_P(
    Timeline, StartScreenScaleTest,
    ::testing::Values(
        ScaleSpan{"TitleGrows", Part::Title, false, 0.6, 1.35, kc::Vec3::Zero(), {0.8f, 0.8f, 1}},
        ScaleSpan{"SubtitleGrowsFlatInZ", Part::Subtitle, false, 0.9, 1.65, kc::Vec3::Zero(), {0.8f, 0.8f, 0}},
        ScaleSpan{"ButtonGrows", Part::Button, false, 2.1, 2.6, kc::Vec3::Zero(), {1.35f, 1.35f, 1}},
        ScaleSpan{"TitleShrinks", Part::Title, true, 0, 0.5, {0.8f, 0.8f, 1}, kc::Vec3::Zero()},
        ScaleSpan{"SubtitleShrinks", Part::Subtitle, true, 0.1, 0.6, {0.8f, 0.8f, 0}, kc::Vec3::Zero()},
        ScaleSpan{"ButtonShrinks", Part::Button, true, 0.2, 0.7, {1.35f, 1.35f, 1}, kc::Vec3::Zero()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartScreenTest, TheTitleSendsPlayApplauseAndTheButtonTransitionDoneWhenTheyHaveGrown) {
  EnterStartScreen();
  ASSERT_TRUE(screen);
  auto* ear = screenObject->GetComponent<ApplauseEar>();
  // The flag must be false 155 frames after Enter and true at 156, the frame in which the button
  // reaches full size.
  StepTo(At(2.6) - 1);
  EXPECT_FALSE(screen->transitionDone);
  Step();
  EXPECT_TRUE(screen->transitionDone);
  // Runs on well past the last message, so a repeated one, or a pulse that started by itself,
  // would show in the lists below.
  StepTo(At(5));

  EXPECT_EQ(ear->heardAt, std::vector<long>{At(1.35)});
  EXPECT_EQ(FramesOf("message", "name", "TransitionDone"), std::vector<long>{At(2.6)});
  EXPECT_EQ(FramesOf("message", "target", "StartScreen"), (std::vector<long>{At(1.35), At(2.6)}));
  EXPECT_EQ(screen->CheckTransitions(), SCREEN_START) << "growing in is not a request to leave";
}

// ---- Presses --------------------------------------------------------------------------

struct PressCase {
  const char* name;
  long releaseFrame;
  bool accepted;
};
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class StartScreenPressTest : public StartScreenTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(StartScreenPressTest, OnlyPressesAfterTransitionDoneReachTheScreen) {
  const PressCase& c = GetParam();
  EnterStartScreen();
  ASSERT_TRUE(screen);
  ReleaseStartButtonAt(c.releaseFrame);

  // The button reports its press in each case, so a refusal is the screen's doing and not a tap
  // that missed.
  EXPECT_EQ(FramesOf("button", "event", "pressed"), std::vector<long>{c.releaseFrame}) << "the button was pressed";
  EXPECT_EQ(screen->pressedPlay, c.accepted);
  EXPECT_EQ(screen->CheckTransitions(), c.accepted ? SCREEN_CATEGORY : SCREEN_START);
  // An accepted press disables the button at once; a refused one must leave it enabled, or the
  // second press below could not get through.
  EXPECT_EQ(screen->currentStartButton->IsEnabled(), !c.accepted);
  EXPECT_EQ(FramesOf("sound", "clip", "click").size(), c.accepted ? 1u : 0u);

  if (!c.accepted) {
    ReleaseStartButtonAt(kPress);
    EXPECT_TRUE(screen->pressedPlay) << "an ignored press leaves the screen listening";
  }
}

// The button finishes growing in the tween phase, after its own frame tick has
// already handled that frame's release.
INSTANTIATE_TEST_SUITE_P(Timing, StartScreenPressTest,
                         ::testing::Values(PressCase{"WhileTheButtonGrows", At(2.5), false},
                                           PressCase{"InTheFrameItFinishesGrowing", At(2.6), false},
                                           PressCase{"TheFrameAfter", At(2.6) + 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartScreenTest, APressFadesInTheChooseMusicAfterADelayAndMovesTheCameraDownAfterASecond) {
  EnterStartScreen();
  ASSERT_TRUE(screen);
  ReleaseStartButtonAt(kPress);

  // A delay of 0.41 s: the fade begins between the 24th and the 25th frame.
  StepTo(kPress + 24);
  // 0.41 s is 24.6 frames at 60 a second, so frame 24 is still silent and frame 25 is the first
  // with any volume.
  EXPECT_EQ(choose->volume, 0);
  Step();
  EXPECT_GT(choose->volume, 0);

  // Starts at the frame already reached. The camera rests through frame 60 after the press, is
  // between its two heights from 61 to 119, and stands exactly at 0 from 120.
  for (long frame = kPress + 25; frame <= kPress + Frames(2); ++frame) {
    StepTo(frame);
    const kc::Vec3 at = camera->GetObject().Position();
    EXPECT_EQ(at.x, kCameraStart.x);
    EXPECT_EQ(at.z, kCameraStart.z);
    if (frame <= kPress + Frames(1)) {
      EXPECT_NEAR(at.y, kCameraStart.y, 1e-5) << "frame " << frame;
    } else if (frame < kPress + Frames(2)) {
      EXPECT_GT(at.y, 0) << "frame " << frame;
      EXPECT_LT(at.y, kCameraStart.y) << "frame " << frame;
    } else {
      EXPECT_EQ(at.y, 0);
    }
  }
  // The fade lasts 2 s after its delay and so ends 144.6 frames after the press; the added frame
  // puts the check past that whichever way the count is rounded.
  StepTo(kPress + Frames(0.41 + 2) + 1);
  EXPECT_NEAR(choose->volume, 0.3f, 1e-5);
}

TEST_F(StartScreenTest, OnlyTheFirstPressCounts) {
  EnterStartScreen();
  ASSERT_TRUE(screen);
  ReleaseStartButtonAt(kPress);
  // Taken right after the press, yet it already holds the swooshes due 18 and 30 frames later, so
  // it can be compared with the list at the end of the run.
  const std::vector<std::string> soundsOfTheFirstPress = SoundsHeard();

  // The button, disabled by the first press, no longer hears the pointer.
  ReleaseStartButtonAt(kPress + 10);
  EXPECT_EQ(FramesOf("button", "event", "pressed"), std::vector<long>{kPress});

  // A press that still reaches the handler changes nothing either.
  StepTo(kPress + 40);
  // 40 frames after the press the fade is under way but not finished, the only stretch in which
  // going on and starting again look different.
  const float chooseVolume = choose->volume;
  ASSERT_GT(chooseVolume, 0);
  // Calls the handler directly, since the disabled button would no longer pass a tap on.
  screen->currentStartButton_ButtonPressedEvent(*screen->currentStartButton);
  Step();
  EXPECT_GT(choose->volume, chooseVolume) << "the fade went on instead of starting again";
  StepTo(kPress + Frames(2));
  // A move begun again by the second call would arrive about 40 frames later and still be under
  // way here.
  EXPECT_EQ(camera->GetObject().Position().y, 0) << "the camera arrived on the first press's time";
  EXPECT_EQ(SoundsHeard(), soundsOfTheFirstPress);
}

// ---- Leaving for the category screen ---------------------------------------------------

TEST_F(StartScreenTest, TheCategoryScreenIsEnteredOnlyAfterTheStartScreenHasDestroyedItself) {
  EnterStartScreen();
  ASSERT_TRUE(screen);
  StepTo(kPress - 2);
  EXPECT_EQ(screen->CheckTransitions(), SCREEN_START);
  ReleaseStartButtonAt(kPress);
  EXPECT_EQ(screen->CheckTransitions(), SCREEN_CATEGORY) << "asked for on the machine's next tick";

  // The machine has exited the screen, which does nothing, and waits.
  StepTo(kPress + Frames(2) - 1);
  // One frame before the end the screen is alive and still the machine's current state, although
  // the switch was asked for 119 frames ago.
  EXPECT_TRUE(screen);
  EXPECT_EQ(machine->CurrentState().Get(), screen.Get());

  Step();
  EXPECT_EQ(FramesOf("destroy", "object", "StartScreen"), std::vector<long>{kPress + Frames(2)});
  EXPECT_FALSE(screen);
  EXPECT_FALSE(subtitle) << "the subtitle is the screen's child";
  ASSERT_TRUE(button && title && logo) << "the other clones stay in the scene";
  EXPECT_EQ(button->LocalScale(), kc::Vec3::Zero());
  EXPECT_EQ(title->LocalScale(), kc::Vec3::Zero());
  EXPECT_EQ(logo->LocalScale(), kLogoScale);
  // For this one frame there is no screen at all: the old one is gone and the machine makes the
  // switch on its next tick.
  EXPECT_EQ(Category(), nullptr);

  Step();
  ASSERT_NE(Category(), nullptr) << "the switch was pending, so the default screen is not made again";
  ASSERT_TRUE(Category()->enteredAt);
  EXPECT_EQ(*Category()->enteredAt, kPress + Frames(2) + 1);
  // The camera reached 0 in the frame before, so the category screen can lay itself out around its
  // final place.
  EXPECT_EQ(Category()->cameraYAtEnter, 0);
  EXPECT_EQ(scene().Find("StartScreen"), nullptr);
}

// ---- A short swoosh list ------------------------------------------------------------------

struct SwooshListCase {
  const char* name;
  int clips;
  bool reported;
};
void PrintTo(const SwooshListCase& c, std::ostream* os) { *os << c.name; }

class StartScreenSwooshListTest : public StartScreenTest, public ::testing::WithParamInterface<SwooshListCase> {};

TEST_P(StartScreenSwooshListTest, AListWithoutAFourthClipIsReportedOnceAndItsSwooshesAreSkipped) {
  const SwooshListCase& c = GetParam();
  // Changed on the template before the first frame, so the live screen is cloned with this list.
  startTemplate->sfxSwoop = Swooshes(c.clips);
  EnterStartScreen();
  ASSERT_TRUE(screen);
  // The error must name both the object, in quotes, and the field. As the log holds a single line
  // at the end, both stand in the same message.
  EXPECT_EQ(ErrorsMentioning("\"StartScreen\""), c.reported ? 1 : 0);
  EXPECT_EQ(ErrorsMentioning("sfxSwoop"), c.reported ? 1 : 0);

  ReleaseStartButtonAt(kPress);
  StepTo(kPress + Frames(2) + 1);
  ASSERT_NE(Category(), nullptr);
  // Only the swooshes depend on the list; the title, click and cymbal play even when it is empty.
  // Five clips give the same sounds as four, which shows that the fourth is meant and not the
  // last.
  EXPECT_EQ(SoundsHeard(), RunSounds(!c.reported, true, !c.reported));
  EXPECT_EQ(logs.size(), c.reported ? 1u : 0u) << "reported once, and no clip was ever missing at play time";
}

INSTANTIATE_TEST_SUITE_P(Lists, StartScreenSwooshListTest,
                         ::testing::Values(SwooshListCase{"Empty", 0, true}, SwooshListCase{"ThreeClips", 3, true},
                                           SwooshListCase{"FourClips", 4, false},
                                           SwooshListCase{"FiveClips", 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The pulse ----------------------------------------------------------------------------

struct PulseCase {
  const char* name;
  const char* firstMessage;
  // The expected scale after each half second, at index half - 1 in the loop below.
  float x[4];  // the button's x and y scale 0.5, 1, 1.5 and 2 s after the message
  std::vector<std::string> messages;  // the pulse's messages 0, 1 and 2 s after it
};
void PrintTo(const PulseCase& c, std::ostream* os) { *os << c.name; }

class StartScreenPulseTest : public StartScreenTest, public ::testing::WithParamInterface<PulseCase> {};

// easeOutSine is sin(pi/4) = 0.7071 of the way halfway through.
TEST_P(StartScreenPulseTest, ScaleUpAndScaleDownPulseTheButtonEveryTwoSeconds) {
  const PulseCase& c = GetParam();
  EnterStartScreen();
  ASSERT_TRUE(screen);
  // Waits until the button has grown to 1.35, so that the pulse starts from its resting size and
  // no other tween is moving it.
  StepTo(At(2.6));
  const long sent = Frame();
  scene().SendMessage(*screenObject, c.firstMessage);

  for (int half = 1; half <= 4; ++half) {
    StepTo(sent + half * Frames(0.5));
    const kc::Vec3 scale = button->LocalScale();
    EXPECT_NEAR(scale.x, c.x[half - 1], 1e-4) << half * 0.5 << " s";
    // The pulse keeps x and y equal and leaves z at 1, so one expected number for each moment is
    // enough.
    EXPECT_EQ(scale.y, scale.x);
    EXPECT_EQ(scale.z, 1);
  }
  std::vector<std::string> pulse;
  // Keeps only the two pulse messages and writes their frames relative to the first, which is
  // itself in the list as "+0".
  for (const auto& e : EventsNamed("message"))
    if (e["name"] == "ScaleUp" || e["name"] == "ScaleDown")
      pulse.push_back(e["name"].get<std::string>() + " +" + std::to_string(e["f"].get<long>() - sent));
  EXPECT_EQ(pulse, c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    FirstMessage, StartScreenPulseTest,
    ::testing::Values(PulseCase{"ScaleUp",
                                "ScaleUp",
                                {1.456066f, 1.5f, 1.393934f, 1.35f},
                                {"ScaleUp +0", "ScaleDown +60", "ScaleUp +120"}},
                      PulseCase{"ScaleDown",
                                "ScaleDown",
                                {1.35f, 1.35f, 1.456066f, 1.5f},
                                {"ScaleDown +0", "ScaleUp +60", "ScaleDown +120"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
