// The settings button and its overlay on a small scene built in code: a main camera
// off the origin (so the top anchor is not a round world value), the three music
// players with their handler, the settings button cloned from its template near the
// upper right, and the overlay and fade templates with every picture and clip set.
// Clips carry their field's name, so the trace's "sound" events read as the fields.
#include "settings/scr_SettingsButton.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/scr_musicHandler.h"
#include "platform/audio/audio_player.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/store/stored_settings.h"
#include "settings/scr_SettingsPrompt.h"
#include "settings/scr_settings.h"
#include "support/engine_fixture.h"
#include "ui/scr_button.h"
#include "support/case_name.h"

namespace {

using Kind = kc::PointerEvent::Kind;

// A sixty-fourth of a second is exact in binary: the 0.5 s fade is over in exactly
// 32 frames, the 0.8 s drop arrives in the 52nd frame and the 0.6 s climb in the 39th.
constexpr float kStep = 1.0f / 64;
constexpr int kOpenFrames = 52;
constexpr int kCloseFrames = 39;
// Allows for the overlay's float positions and alphas being compared with curves computed here in
// double. The end positions are compared exactly instead, so a move that stops merely near its
// target still fails.
constexpr double kTolerance = 1e-4;

// The camera's orthographic size is 5, so the top anchor is 5 above the camera.
const kc::Vec3 kCameraAt{1, 2, -100};
// The camera stands at (1, 2), so its top edge is at y = 2 + 5 = 7. An overlay that ignored the
// camera's position would miss this point on both axes.
const kc::Vec2 kAnchor{1, 7};
constexpr float kHiddenY = 7 + 5;   // where the panel is cloned
constexpr float kOpenY = 7 - 5;     // where it settles
constexpr float kClosedY = 7 + 3;   // where it leaves to
// At z -90 the button lies behind the panel (-98) and the fade (-97) as seen from the camera at
// -100. It is still inside the view, whose top edge is y = 7.
const kc::Vec3 kSettingsButtonAt{3.2f, 6.4f, -90};
// Three different channels and a full alpha, so a clone that loses the tint, or a template whose
// alpha is overwritten, cannot pass unnoticed.
const kc::Color kFadeTint{0.1f, 0.2f, 0.3f, 1};

// The order matters: the kill test indexes this array in step with its own list of music, sound
// and voice toggles.
const char* const kStoreKeys[] = {"qz4_music-swe", "qz4_sound-swe", "qz4_voice-swe"};

// The standard easing equations, written out so a wrong curve shows.
constexpr double kPi = 3.14159265358979323846;
// Sets how far the Back curves go past their ends. With this value OutBack peaks near 1.1, so the
// 10-unit drop dips to about y = 1 before it settles at 2.
constexpr double kBack = 1.70158;
double InSine(double p) { return 1 - std::cos(p * kPi / 2); }
double OutBack(double p) {
  const double q = p - 1;
  return q * q * ((kBack + 1) * q + kBack) + 1;
}
// Starts by going backwards, to about -0.1 near p = 0.42. The closing panel therefore sinks from y
// = 2 to about 1.2 before it climbs.
double InBack(double p) { return p * p * ((kBack + 1) * p - kBack); }

// Each call makes a separate sprite, and the tests mostly compare the pointers. Two pictures are
// equal only when they are the same object, and the path serves to name them in failures.
kc::SpritePtr MakeSprite(const std::string& path) {
  auto sprite = std::make_shared<kc::Sprite>();
  sprite->path = path;
  return sprite;
}

// Notes each settingsPressed it hears: who heard it, from whom, and what the scene
// had done by then.
class PressListener : public kc::Component {
  KC_COMPONENT(PressListener)
 public:
  static void Describe(kc::TypeBuilder<PressListener>&) {}

  struct Heard {
    std::string call;
    const scr_SettingsButton* from;
    bool overlayExisted;
    std::vector<std::string> soundsSoFar;
  };

  void First(scr_SettingsButton& b) { Note("First", b); }
  void Second(scr_SettingsButton& b) { Note("Second", b); }

  // Both point at storage owned by the test and are used unchecked in Note, so they must be set
  // before the first press that this listener can hear.
  std::vector<Heard>* heard = nullptr;
  const std::vector<kc::TraceEvent>* events = nullptr;

 private:
  // Takes its snapshot during the callback, because afterwards the overlay exists and more sounds
  // have been asked for. The lookup by name relies on Find passing over templates, since a
  // template called SettingsPrompt is present from the start.
  void Note(const char* method, const scr_SettingsButton& b) {
    std::vector<std::string> sounds;
    // Goes through the trace from its beginning, not from a mark, so the list is exact only for a
    // test's first press.
    for (const auto& e : *events)
      if (e["ev"] == "sound") sounds.push_back(e["clip"]);
    heard->push_back({GetObject().Name() + "." + method, &b, GetEngine().GetScene().Find("SettingsPrompt") != nullptr,
                      sounds});
  }
};
KC_DEFINE_COMPONENT(PressListener)

enum class Switch { Music, Sound, Voice };

// There is no equality operator here, so tests compare the fields one by one. The defaults match a
// first run, where nothing is stored and the three switches read as on.
struct Switches {
  bool music = true, sound = true, voice = true;
};

// Builds the whole scene in the constructor but runs no frame. Tests call Step() once before
// tapping, which gives the components their start-up step; LockTest uses the gap before that step
// to lock the button early.
class SettingsOverlayTest : public kc::test::EngineTest {
 protected:
  // The sprite members below are initialised before this body runs, so the template builders can
  // already hand them out. Within the body the order matters too: the panel template points at the
  // fade template, and the button template points at the panel template.
  SettingsOverlayTest() : EngineTest(KC_TEST_FIXTURES "/assets", kStep) {
    kc::SceneObject& cameraObject = scene().CreateObject("Main Camera");
    cameraObject.SetPosition(kCameraAt);
    camera = cameraObject.AddComponent<kc::Camera>();
    // Looping keeps the players running for as long as a test steps, so the later check that they
    // still play after being unmuted does not depend on the clip's length.
    for (const char* name : {"menuMusic", "chooseMusic", "ingameMusic"}) {
      auto* player = scene().CreateObject(name).AddComponent<kc::AudioPlayer>();
      player->SetClip(kc::SoundClip::Silent(name, 30));
      player->SetLoop(true);
      player->Play();
      players.push_back(player);
    }
    scene().CreateObject("musicManager").AddComponent<scr_musicHandler>();

    kc::SceneObject& fadeObject = scene().CreateTemplateObject("Fade", nullptr);
    fadeTemplate = fadeObject.AddComponent<kc::SpriteView>();
    fadeTemplate->color = kFadeTint;
    MakePromptTemplate();
    MakeSettingsButtonTemplate();
    // The clone is made last, from a finished template. The overlay itself is cloned only on a
    // press, so a test may still change promptTemplate after this point and see the change in the
    // overlay.
    settingsButton = scene().Instantiate(*settingsButtonTemplate, kSettingsButtonAt);
  }

  // Builds the panel with its controls as children. At rest the panel is at (1, 2), which puts
  // music at (-0.2, 3.5), sound at (1, 3.5), voice at (2.2, 3.5) and close at (1, 0.5), apart from
  // each other and from the settings button.
  void MakePromptTemplate() {
    kc::SceneObject& panel = scene().CreateTemplateObject("SettingsPrompt", nullptr);
    promptTemplate = panel.AddComponent<scr_SettingsPrompt>();
    scr_SettingsPrompt& p = *promptTemplate;
    p.fade = fadeTemplate;
    p.musicOff = musicOff;
    p.musicOn = musicOn;
    p.soundOn = soundOn;
    p.soundOff = soundOff;
    p.voiceOff = voiceOff;
    p.voiceOn = voiceOn;
    p.downSFX = Clip("downSFX");
    p.upSFX = Clip("upSFX");
    p.flipSFX = Clip("flipSFX");
    p.clickSFX = Clip("clickSFX");
    p.sndMusicOff = Clip("sndMusicOff");
    p.sndMusicOn = Clip("sndMusicOn");
    p.sndFxOff = Clip("sndFxOff");
    p.sndFxOn = Clip("sndFxOn");
    p.sndVoiceOff = Clip("sndVoiceOff");
    p.sndVoiceOn = Clip("sndVoiceOn");
    // The toggles' authored up sprites are their "on" pictures; the views start on
    // a picture of their own, so what Initialize shows is visible.
    AddControl(panel, "btn_Music", {-1.2f, 1.5f, 0}, musicOn);
    AddControl(panel, "btn_Sound", {0, 1.5f, 0}, soundOn);
    AddControl(panel, "btn_Voice", {1.2f, 1.5f, 0}, voiceOn);
    AddControl(panel, "btn_Close", {0, -1.5f, 0}, MakeSprite("close.png"));
  }

  // The name is more than a label: the overlay finds its controls by it, and a renamed control is
  // reported as missing.
  void AddControl(kc::SceneObject& panel, const char* name, kc::Vec3 local, kc::SpritePtr up) {
    kc::SceneObject& control = scene().CreateTemplateObject(name, &panel);
    control.SetLocalPosition(local);
    control.AddComponent<kc::BoxHitArea>();
    control.AddComponent<kc::SpriteView>()->sprite = authoredView;
    auto* b = control.AddComponent<scr_button>();
    b->upSprite = std::move(up);
    b->downSprite = pressed;
  }

  void MakeSettingsButtonTemplate() {
    kc::SceneObject& object = scene().CreateTemplateObject("SettingsButton", nullptr);
    object.AddComponent<kc::BoxHitArea>()->SetSize({0.6f, 0.6f, 1});
    object.AddComponent<kc::SpriteView>();
    object.AddComponent<scr_button>();
    settingsButtonTemplate = object.AddComponent<scr_SettingsButton>();
    settingsButtonTemplate->prompt = promptTemplate;
    settingsButtonTemplate->voiceSettings = Clip("voiceSettings");
  }

  static kc::ClipPtr Clip(const std::string& name) { return kc::SoundClip::Silent(name, 0.25f); }

  // Goes through the shared store's setters, as the game does. Call it before the press that opens
  // the overlay, because the overlay takes its pictures from the switches while it opens.
  void SetSwitches(const Switches& s) {
    scr_settings& settings = scr_settings::Instance(engine());
    settings.SetMusic(s.music);
    settings.SetSound(s.sound);
    settings.SetVoice(s.voice);
  }
  // Reads the shared store rather than the overlay, so a toggle that changed its picture without
  // changing its switch is caught.
  Switches CurrentSwitches() {
    const scr_settings& settings = scr_settings::Instance(engine());
    return {settings.GetMusic(), settings.GetSound(), settings.GetVoice()};
  }

  // A tap at a world point: down in one frame, up in the next (the press frame).
  void Tap(kc::Vec3 world) {
    // Converted once, so down and up hit the same screen point even when the target moves in
    // between. A tap costs two frames, which tests that count towards an arrival have to subtract.
    const kc::Vec2 at = camera->WorldToScreen(world);
    engine().QueuePointerEvent({Kind::Down, at});
    Step();
    engine().QueuePointerEvent({Kind::Up, at});
    Step();
  }
  void TapSettings() { Tap(kSettingsButtonAt); }
  // Uses the control's position at the time of the call, so it also aims correctly at a panel that
  // is still moving. The reference must not be empty.
  void TapControl(const kc::Ref<scr_button>& control) { Tap(control->GetObject().Position()); }

  // Returns null before the first press and again once the overlay has destroyed itself, because
  // the reference empties along with its target.
  scr_SettingsPrompt* Overlay() const { return settingsButton->currentPrompt.Get(); }
  // Taps the settings button and waits for the panel to arrive.
  scr_SettingsPrompt& OpenOverlay() {
    // Needs the start-up step to have run. It ends 52 frames after the press frame, with the panel
    // at rest; the returned reference is good until the overlay closes.
    TapSettings();
    Step(kOpenFrames);
    scr_SettingsPrompt* overlay = Overlay();
    // Fails the test rather than crashing it when no overlay came.
    if (!overlay) throw std::runtime_error("the settings button opened no overlay");
    EXPECT_FALSE(overlay->IsTransitioning());
    return *overlay;
  }
  // Taps close and waits for the overlay to destroy itself.
  void CloseOverlay() {
    // The overlay must be open and at rest, since a press on a disabled close button would be
    // ignored and the check below would fail.
    TapControl(Overlay()->btnClose);
    Step(kCloseFrames);
    EXPECT_EQ(Overlay(), nullptr);
  }

  static std::vector<kc::Ref<scr_button>> Controls(const scr_SettingsPrompt& o) {
    return {o.btnMusic, o.btnSound, o.btnVoice, o.btnClose};
  }
  // An empty reference gives false whichever state is asked for, so this is no use for an overlay
  // with a missing control, and a false result for one state does not prove the other.
  static bool AllEnabled(const scr_SettingsPrompt& o, bool enabled) {
    for (const auto& b : Controls(o))
      if (!b || b->IsEnabled() != enabled) return false;
    return true;
  }

  // Right after a tap this is the press frame, and it is the same count that the trace stores with
  // its events. Used as the base in SoundsSince, it makes a sound of that frame read as "@0".
  long Frame() { return engine().GetTime().frameCount; }
  // Measured on the real clock, which the time scale does not affect, so the expected curves keep
  // advancing even at a scale of zero.
  double RealTime() { return engine().GetTime().realtimeSinceStartup; }
  // A position in the trace. Take it just before the action under test, so that sounds from
  // earlier steps stay out of the comparison.
  std::size_t Mark() const { return events.size(); }

  // The sounds asked for since `mark`, as "clip v<volume> p<pitch> d<delay> @<frame - base>".
  std::vector<std::string> SoundsSince(std::size_t mark, long baseFrame) const {
    // The frame is the one in which the sound was asked for, not the one in which it is heard. A
    // confirmation asked for in the press frame with a delay of 0.3 s reads "d0.3 @0".
    std::vector<std::string> sounds;
    for (std::size_t i = mark; i < events.size(); ++i) {
      const kc::TraceEvent& e = events[i];
      if (e["ev"] != "sound") continue;
      // A stream prints six significant digits by default, so a volume that came from a float,
      // such as 0.40000000596, still reads "0.4" and the expected strings can stay short.
      std::ostringstream s;
      s << e["clip"].get<std::string>() << " v" << e["volume"].get<double>() << " p" << e["pitch"].get<double>()
        << " d" << e["delay"].get<double>() << " @" << e["f"].get<long>() - baseFrame;
      sounds.push_back(s.str());
    }
    return sounds;
  }
  // Counts scene roots, which is enough because the overlay and its fade are cloned without a
  // parent. The templates of the same names are not counted, so 1 means one live clone and 0 means
  // it has gone.
  std::size_t RootsNamed(const std::string& name) {
    const auto& roots = scene().Roots();
    return static_cast<std::size_t>(
        std::count_if(roots.begin(), roots.end(), [&](const kc::SceneObject* o) { return o->Name() == name; }));
  }

  kc::SpritePtr musicOn = MakeSprite("music-on.png");
  kc::SpritePtr musicOff = MakeSprite("music-off.png");
  kc::SpritePtr soundOn = MakeSprite("sound-on.png");
  kc::SpritePtr soundOff = MakeSprite("sound-off.png");
  kc::SpritePtr voiceOn = MakeSprite("voice-on.png");
  kc::SpritePtr voiceOff = MakeSprite("voice-off.png");
  kc::SpritePtr pressed = MakeSprite("pressed.png");
  kc::SpritePtr authoredView = MakeSprite("authored-view.png");

  // These point into the scene built by the constructor and own nothing. After Restart() a test
  // works with a new engine and must not use them any more.
  kc::Camera* camera = nullptr;
  std::vector<kc::AudioPlayer*> players;
  kc::SpriteView* fadeTemplate = nullptr;
  scr_SettingsPrompt* promptTemplate = nullptr;
  scr_SettingsButton* settingsButtonTemplate = nullptr;
  scr_SettingsButton* settingsButton = nullptr;
};

// ---- Opening -------------------------------------------------------------------------

TEST_F(SettingsOverlayTest, OpeningClonesThePanelAboveTheTopAnchorAndTheFadeAtItsFixedPlace) {
  // Looks at the scene in the press frame itself, before any time has passed on the move, so the
  // start values can be compared exactly.
  Step();
  TapSettings();

  scr_SettingsPrompt* overlay = Overlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_NE(overlay, promptTemplate);
  EXPECT_FALSE(overlay->GetObject().IsTemplate());
  EXPECT_EQ(overlay->GetObject().Parent(), nullptr);
  EXPECT_EQ(overlay->GetObject().Position(), (kc::Vec3{kAnchor.x, kHiddenY, -98}));

  kc::SpriteView* fade = overlay->currentFade.Get();
  ASSERT_NE(fade, nullptr);
  EXPECT_NE(fade, fadeTemplate);
  EXPECT_EQ(fade->GetObject().Parent(), nullptr);
  // The x and y do not follow the camera, which stands at (1, 2). In depth the fade comes between
  // the panel at -98 and the settings button at -90.
  EXPECT_EQ(fade->GetObject().Position(), (kc::Vec3{0, -120, -97}));
  EXPECT_EQ(fade->color, (kc::Color{kFadeTint.r, kFadeTint.g, kFadeTint.b, 0}));
  // The alpha must be cleared on the clone. Clearing it on the template would leave later overlays
  // to start from a changed tint.
  EXPECT_EQ(fadeTemplate->color, kFadeTint);

  EXPECT_TRUE(overlay->isTransitioningOn);
  EXPECT_FALSE(overlay->isTransitioningOff);
  EXPECT_TRUE(overlay->IsTransitioning());
  EXPECT_TRUE(AllEnabled(*overlay, false));
  // The names are checked as well as the references, so a lookup that swapped two controls does
  // not pass.
  EXPECT_EQ(overlay->btnMusic->GetObject().Name(), "btn_Music");
  EXPECT_EQ(overlay->btnClose->GetObject().Name(), "btn_Close");
  EXPECT_EQ(overlay->sprVoice.Get(), overlay->btnVoice->GetObject().GetComponent<kc::SpriteView>());
}

// The overlay sets the time scale to 1 as it opens; what the game sets afterwards
// must not slow or stop its animations.
class OverlayClockTest : public SettingsOverlayTest, public ::testing::WithParamInterface<float> {};

TEST_P(OverlayClockTest, OpensAndClosesOnTheirCurvesInRealTimeWhateverTheTimeScale) {
  Step();
  TapSettings();
  engine().SetTimeScale(GetParam());
  scr_SettingsPrompt& overlay = *Overlay();
  kc::SpriteView& fade = *overlay.currentFade;
  kc::SceneObject& panel = overlay.GetObject();

  // Taken after the press frame, so frame n has an elapsed time of n/64 s. At frame 32 that is 0.5
  // s, or p = 0.625 of the drop: OutBack gives about 1.097 and the panel is at 12 - 10.97 = 1.03,
  // below its resting place. The fade has just reached 0.4.
  const double opened = RealTime();
  for (int frame = 1; frame < kOpenFrames; ++frame) {
    Step();
    const double elapsed = RealTime() - opened;
    EXPECT_NEAR(panel.Position().y, kHiddenY + (kOpenY - kHiddenY) * OutBack(elapsed / 0.8), kTolerance) << frame;
    // The fade takes 0.5 s and the drop 0.8 s, so progress is capped at 1 and the alpha has to
    // hold at 0.4 for the remaining frames.
    EXPECT_NEAR(fade.color.a, 0.4 * InSine(std::min(elapsed / 0.5, 1.0)), kTolerance) << frame;
    ASSERT_TRUE(overlay.isTransitioningOn) << frame;
  }
  EXPECT_FLOAT_EQ(fade.color.a, 0.4f);
  Step();
  // Compared exactly: the arrival must put the panel on its target rather than leave it at the
  // last sample of the curve.
  EXPECT_EQ(panel.Position(), (kc::Vec3{kAnchor.x, kOpenY, -98}));
  EXPECT_FALSE(overlay.isTransitioningOn);
  EXPECT_TRUE(AllEnabled(overlay, true));

  TapControl(overlay.btnClose);
  EXPECT_TRUE(overlay.isTransitioningOff);
  EXPECT_TRUE(AllEnabled(overlay, false));
  const double closing = RealTime();
  // Watches the fade through a reference that empties on destruction, because the plain C++
  // references above may not be used once the overlay has gone.
  const kc::Ref<kc::SceneObject> fadeObject(&fade.GetObject());
  for (int frame = 1; frame < kCloseFrames; ++frame) {
    Step();
    const double elapsed = RealTime() - closing;
    // At frame 16, 0.25 s in, p is about 0.417 and InBack about -0.1, so the panel is expected at
    // 2 - 0.8 = 1.2, lower than where it started.
    EXPECT_NEAR(panel.Position().y, kOpenY + (kClosedY - kOpenY) * InBack(elapsed / 0.6), kTolerance) << frame;
    EXPECT_NEAR(fade.color.a, 0.4 * (1 - InSine(std::min(elapsed / 0.5, 1.0))), kTolerance) << frame;
    ASSERT_NE(Overlay(), nullptr) << frame;
  }
  EXPECT_EQ(fade.color.a, 0.0f);
  Step();
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_FALSE(fadeObject);
  EXPECT_EQ(RootsNamed("SettingsPrompt"), 0u);
  EXPECT_EQ(RootsNamed("Fade"), 0u);
  // In the run with a scale of zero this shows that the overlay put the scale back to 1 as it
  // went.
  EXPECT_EQ(engine().GetTime().timeScale, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, OverlayClockTest, ::testing::Values(1.0f, 0.0f),
                         [](const auto& info) { return "TimeScale_" + kc::test::Spelled(info.param); });

// Changes the scale twice, because opening and closing set it at different moments: opening in the
// press frame, closing in the 39th frame after the press, together with the destruction.
TEST_F(SettingsOverlayTest, TimeScaleIsOneFromTheStartOfTheOpeningAndAgainOnceClosed) {
  Step();
  engine().SetTimeScale(0.25f);
  TapSettings();
  EXPECT_EQ(engine().GetTime().timeScale, 1.0f);

  Step(kOpenFrames);
  engine().SetTimeScale(0.25f);
  TapControl(Overlay()->btnClose);
  Step(kCloseFrames - 1);
  EXPECT_EQ(engine().GetTime().timeScale, 0.25f) << "closing leaves it alone until the overlay has gone";
  Step();
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(engine().GetTime().timeScale, 1.0f);
}

struct OpeningSoundsCase {
  const char* name;
  Switches switches;
  std::vector<std::string> heard;  // frames counted from the press
};
// GoogleTest uses this to print the parameter in its messages; without it a struct like this is
// shown as raw bytes.
void PrintTo(const OpeningSoundsCase& c, std::ostream* os) { *os << c.name; }

class OpeningSoundsTest : public SettingsOverlayTest, public ::testing::WithParamInterface<OpeningSoundsCase> {};

// The voice switch governs the spoken line of the settings button, and the sound switch governs
// the panel's drop and landing sounds. "@52" is the arrival frame, so the landing sound also
// checks when the move ends.
TEST_P(OpeningSoundsTest, TheSwitchesDecideTheOpeningSounds) {
  SetSwitches(GetParam().switches);
  Step();
  const std::size_t mark = Mark();
  TapSettings();
  const long pressFrame = Frame();
  Step(kOpenFrames);
  EXPECT_EQ(SoundsSince(mark, pressFrame), GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, OpeningSoundsTest,
    ::testing::Values(
        OpeningSoundsCase{"AllOn",
                          {true, true, true},
                          {"voiceSettings v1 p1 d0 @0", "downSFX v0.4 p1 d0 @0", "flipSFX v1 p1 d0 @52"}},
        OpeningSoundsCase{"VoiceOff", {true, true, false}, {"downSFX v0.4 p1 d0 @0", "flipSFX v1 p1 d0 @52"}},
        OpeningSoundsCase{"SoundOff", {true, false, true}, {"voiceSettings v1 p1 d0 @0"}},
        OpeningSoundsCase{"SoundAndVoiceOff", {true, false, false}, {}},
        OpeningSoundsCase{"MusicOffChangesNothing",
                          {false, true, true},
                          {"voiceSettings v1 p1 d0 @0", "downSFX v0.4 p1 d0 @0", "flipSFX v1 p1 d0 @52"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct StartStateCase {
  const char* name;
  Switches switches;
};
void PrintTo(const StartStateCase& c, std::ostream* os) { *os << c.name; }

class StartStateTest : public SettingsOverlayTest, public ::testing::WithParamInterface<StartStateCase> {};

// Checks two places for each toggle: the view holds the picture shown now, and the button's up
// sprite is the one that comes back after a press. If the two differed, the picture would change
// at the first touch.
TEST_P(StartStateTest, InitializeShowsEachSwitchAsItStands) {
  const Switches& s = GetParam().switches;
  SetSwitches(s);
  Step();
  TapSettings();
  const scr_SettingsPrompt& overlay = *Overlay();

  // Refers to the overlay's own members, so it holds only while the overlay lives, which here is
  // the rest of the test.
  struct Toggle {
    const kc::Ref<scr_button>& button;
    const kc::Ref<kc::SpriteView>& view;
    bool on;
    kc::SpritePtr onPicture, offPicture;
  };
  const Toggle toggles[] = {{overlay.btnMusic, overlay.sprMusic, s.music, musicOn, musicOff},
                            {overlay.btnSound, overlay.sprSound, s.sound, soundOn, soundOff},
                            {overlay.btnVoice, overlay.sprVoice, s.voice, voiceOn, voiceOff}};
  for (const Toggle& t : toggles) {
    const kc::SpritePtr expected = t.on ? t.onPicture : t.offPicture;
    EXPECT_EQ(t.view->sprite, expected) << expected->path;
    EXPECT_EQ(t.button->upSprite, expected) << expected->path;
  }
  EXPECT_EQ(promptTemplate->GetObject().FindChild("btn_Music")->GetComponent<scr_button>()->upSprite, musicOn)
      << "the template keeps its authored picture";
}

INSTANTIATE_TEST_SUITE_P(Switches, StartStateTest,
                         ::testing::Values(StartStateCase{"AllOn", {true, true, true}},
                                           StartStateCase{"AllOff", {false, false, false}},
                                           StartStateCase{"OnlyMusicOff", {false, true, true}},
                                           StartStateCase{"SoundAndVoiceOff", {true, false, false}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The toggles -----------------------------------------------------------------------

struct ToggleCase {
  const char* name;
  Switch toggle;
  Switches before;
  std::vector<std::string> heard;  // in the press frame
  const char* shownAfter;          // the toggle's picture once the press is over
};
void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }

class ToggleTest : public SettingsOverlayTest, public ::testing::WithParamInterface<ToggleCase> {
 protected:
  static const kc::Ref<scr_button>& ButtonOf(const scr_SettingsPrompt& o, Switch s) {
    return s == Switch::Music ? o.btnMusic : s == Switch::Sound ? o.btnSound : o.btnVoice;
  }
  // Returns a reference so that the test can flip the chosen field in place and leave the other
  // two as they were.
  static bool& SwitchIn(Switches& s, Switch which) {
    return which == Switch::Music ? s.music : which == Switch::Sound ? s.sound : s.voice;
  }
};

// Compares the three switches and the mute state of the players after each toggle, not just the
// one pressed, so a button wired to the wrong handler or a toggle with a side effect on the music
// shows.
TEST_P(ToggleTest, FlipsItsSwitchSpeaksItsConfirmationAndShowsTheNewPicture) {
  const ToggleCase& c = GetParam();
  SetSwitches(c.before);
  Step();
  scr_SettingsPrompt& overlay = OpenOverlay();
  const std::size_t mark = Mark();

  TapControl(ButtonOf(overlay, c.toggle));

  EXPECT_EQ(SoundsSince(mark, Frame()), c.heard);
  Switches expected = c.before;
  SwitchIn(expected, c.toggle) = !SwitchIn(expected, c.toggle);
  const Switches now = CurrentSwitches();
  EXPECT_EQ(now.music, expected.music);
  EXPECT_EQ(now.sound, expected.sound);
  EXPECT_EQ(now.voice, expected.voice);

  const scr_button& toggled = *ButtonOf(overlay, c.toggle);
  EXPECT_EQ(toggled.upSprite->path, c.shownAfter);
  EXPECT_EQ(toggled.GetObject().GetComponent<kc::SpriteView>()->sprite->path, c.shownAfter);
  for (const kc::AudioPlayer* player : players)
    EXPECT_EQ(player->mute, !expected.music) << player->GetObject().Name() << " is (un)muted in the press frame";
  EXPECT_TRUE(!overlay.IsTransitioning() && AllEnabled(overlay, true));
}

// The click is decided by the sound switch as it stood before the press: switching sound off still
// clicks, switching it on does not. The confirmation is spoken whatever the sound and voice
// switches say, so with both off the music toggle gives "sndMusicOn" alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToggleTest,
    ::testing::Values(
        ToggleCase{"MusicOff", Switch::Music, {true, true, true},
                   {"clickSFX v1 p1 d0 @0", "sndMusicOff v1 p1 d0.3 @0"}, "music-off.png"},
        ToggleCase{"MusicOn", Switch::Music, {false, true, true},
                   {"clickSFX v1 p1 d0 @0", "sndMusicOn v1 p1 d0.3 @0"}, "music-on.png"},
        ToggleCase{"MusicOnWithSoundAndVoiceOff", Switch::Music, {false, false, false},
                   {"sndMusicOn v1 p1 d0.3 @0"}, "music-on.png"},
        ToggleCase{"SoundOffClicksFirst", Switch::Sound, {true, true, true},
                   {"clickSFX v1 p1 d0 @0", "sndFxOff v1 p1 d0.3 @0"}, "sound-off.png"},
        ToggleCase{"SoundOnWithoutAClick", Switch::Sound, {true, false, true}, {"sndFxOn v1 p1 d0.3 @0"},
                   "sound-on.png"},
        ToggleCase{"VoiceOffStillSpeaks", Switch::Voice, {true, true, true},
                   {"clickSFX v1 p1 d0 @0", "sndVoiceOff v1 p1 d0.3 @0"}, "voice-off.png"},
        ToggleCase{"VoiceOn", Switch::Voice, {true, true, false},
                   {"clickSFX v1 p1 d0 @0", "sndVoiceOn v1 p1 d0.3 @0"}, "voice-on.png"},
        ToggleCase{"VoiceOffWithSoundOff", Switch::Voice, {true, false, true}, {"sndVoiceOff v1 p1 d0.3 @0"},
                   "voice-off.png"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsOverlayTest, TheConfirmationStartsThreeTenthsOfASecondAfterThePress) {
  Step();
  TapControl(OpenOverlay().btnSound);
  // The object for the sound exists from the press frame on, while its player waits out the delay.
  // After 19 frames 0.297 s have passed, and the 20th brings it to 0.3125 s, past the 0.3 s.
  const kc::SceneObject* spoken = scene().Find("Snd: sndFxOff");
  ASSERT_NE(spoken, nullptr);
  const kc::AudioPlayer& player = *spoken->GetComponent<kc::AudioPlayer>();
  Step(19);  // 0.297 s
  EXPECT_FALSE(player.IsPlaying());
  Step();
  EXPECT_TRUE(player.IsPlaying());
}

// Calls the handlers directly, with no pointer press around them, to separate their own work from
// the button's. Music and sound change just the up sprite, which the button shows when a press
// ends; voice changes the view as well.
TEST_F(SettingsOverlayTest, OnlyTheVoiceToggleShowsItsOffPictureBeforeThePressEnds) {
  Step();
  scr_SettingsPrompt& overlay = OpenOverlay();
  overlay.MusicPressed(*overlay.btnMusic);
  overlay.SoundPressed(*overlay.btnSound);
  overlay.VoicePressed(*overlay.btnVoice);
  EXPECT_EQ(overlay.sprMusic->sprite, musicOn);
  EXPECT_EQ(overlay.sprSound->sprite, soundOn);
  EXPECT_EQ(overlay.sprVoice->sprite, voiceOff);
  EXPECT_EQ(overlay.btnMusic->upSprite, musicOff);
  EXPECT_EQ(overlay.btnSound->upSprite, soundOff);
  EXPECT_EQ(overlay.btnVoice->upSprite, voiceOff);
}

TEST_F(SettingsOverlayTest, MusicComesBackAtTheVolumesThePlayersHaveMeanwhile) {
  Step();
  scr_SettingsPrompt& overlay = OpenOverlay();
  TapControl(overlay.btnMusic);
  ASSERT_TRUE(players[0]->mute && players[1]->mute && players[2]->mute);
  // Changed while the players are muted. Unmuting must clear the mute flag and leave the volume
  // alone; putting back a volume remembered from the time of muting would fail here.
  players[1]->SetVolume(0.3f);
  players[2]->SetVolume(0.15f);

  TapControl(overlay.btnMusic);
  for (const kc::AudioPlayer* player : players) {
    EXPECT_FALSE(player->mute);
    EXPECT_TRUE(player->IsPlaying());
  }
  EXPECT_FLOAT_EQ(players[1]->volume, 0.3f);
  EXPECT_FLOAT_EQ(players[2]->volume, 0.15f);
}

TEST_F(SettingsOverlayTest, SwitchingVoiceOffSilencesTheSettingsButtonOnTheNextOpening) {
  Step();
  TapControl(OpenOverlay().btnVoice);
  CloseOverlay();
  const std::size_t mark = Mark();
  TapSettings();
  const long pressFrame = Frame();
  Step(kOpenFrames);
  EXPECT_EQ(SoundsSince(mark, pressFrame),
            (std::vector<std::string>{"downSFX v0.4 p1 d0 @0", "flipSFX v1 p1 d0 @52"}));
}

// After toggle i, keys 0 to i read 0 and the later ones still read 1. With i = 1, music and sound
// are 0 and voice is 1. The fallback of 1 in GetInt stands in for keys that have not been written
// yet.
TEST_F(SettingsOverlayTest, EachToggleReachesTheStoredSettingsAtOnceAndOutlastsAKill) {
  Step();
  scr_SettingsPrompt& overlay = OpenOverlay();
  const kc::Ref<scr_button> toggles[] = {overlay.btnMusic, overlay.btnSound, overlay.btnVoice};
  for (std::size_t i = 0; i < std::size(toggles); ++i) {
    TapControl(toggles[i]);
    for (std::size_t key = 0; key < std::size(kStoreKeys); ++key)
      EXPECT_EQ(engine().Store().GetInt(kStoreKeys[key], 1), key <= i ? 0 : 1) << kStoreKeys[key];
  }
  CloseOverlay();
  Step();
  Restart();  // no quit: killed
  const scr_settings& settings = scr_settings::Instance(engine());
  EXPECT_FALSE(settings.GetMusic() || settings.GetSound() || settings.GetVoice());
}

// ---- Presses that must be ignored --------------------------------------------------

TEST_F(SettingsOverlayTest, TogglesAndCloseDoNothingDuringTheOpeningMove) {
  Step();
  TapSettings();
  scr_SettingsPrompt& overlay = *Overlay();
  // 0.375 s into the drop the panel is at about y = 1.25, so the taps really do land on the
  // controls and are refused because those are disabled, not because they miss.
  Step(24);  // the panel is on screen by now, near the top of its overshoot
  const std::size_t mark = Mark();
  for (const auto& control : Controls(overlay)) TapControl(control);

  EXPECT_TRUE(SoundsSince(mark, 0).empty());
  // The trace must hold no "button" event either, which shows that the buttons themselves
  // swallowed the taps before any handler could run.
  EXPECT_EQ(std::count_if(events.begin() + static_cast<std::ptrdiff_t>(mark), events.end(),
                          [](const kc::TraceEvent& e) { return e["ev"] == "button"; }),
            0);
  const Switches now = CurrentSwitches();
  EXPECT_TRUE(now.music && now.sound && now.voice);
  EXPECT_TRUE(overlay.isTransitioningOn);
  EXPECT_FALSE(overlay.isTransitioningOff);

  // From "MovedInPrompt" on the same taps work.
  Step(kOpenFrames - 24 - 8);
  ASSERT_FALSE(overlay.IsTransitioning());
  const std::size_t open = Mark();
  TapControl(overlay.btnSound);
  EXPECT_EQ(SoundsSince(open, Frame()),
            (std::vector<std::string>{"clickSFX v1 p1 d0 @0", "sndFxOff v1 p1 d0.3 @0"}));
}

// Calls the methods directly and so bypasses the disabled buttons. This tests the overlay's own
// check for a running transition; a second fade would betray a restarted opening.
TEST_F(SettingsOverlayTest, TransitionRequestsDuringTheOpeningAreIgnored) {
  Step();
  TapSettings();
  scr_SettingsPrompt& overlay = *Overlay();
  Step(10);
  const std::size_t mark = Mark();
  overlay.ClosePressed(*overlay.btnClose);
  overlay.StartTransitionOn();
  EXPECT_TRUE(SoundsSince(mark, 0).empty());
  EXPECT_FALSE(overlay.isTransitioningOff);
  EXPECT_EQ(RootsNamed("Fade"), 1u);

  Step(kOpenFrames - 10);
  EXPECT_FALSE(overlay.IsTransitioning());
  EXPECT_EQ(overlay.GetObject().Position().y, kOpenY);
  // Longer than a whole closing move, so a close that had been queued during the opening would
  // have removed the overlay by now.
  Step(kCloseFrames + 10);
  EXPECT_EQ(Overlay(), &overlay) << "the ignored close did not start later either";
}

// Tries the second close both directly and by a tap. The 5 frames and two taps of 2 frames are
// taken off the 39, so the overlay must go at the time set by the first press; a climb started
// afresh would still be running.
TEST_F(SettingsOverlayTest, ASecondCloseIsIgnored) {
  Step();
  scr_SettingsPrompt& overlay = OpenOverlay();
  const std::size_t mark = Mark();
  TapControl(overlay.btnClose);
  const long pressFrame = Frame();
  Step(5);
  overlay.ClosePressed(*overlay.btnClose);
  TapControl(overlay.btnClose);
  TapControl(overlay.btnMusic);
  EXPECT_EQ(SoundsSince(mark, pressFrame), std::vector<std::string>{"clickSFX v1 p1 d0 @0"});
  EXPECT_TRUE(CurrentSwitches().music);

  Step(kCloseFrames - 5 - 4);
  EXPECT_EQ(Overlay(), nullptr);
}

enum class OverlayPhase { Opening, Open, Closing };
void PrintTo(OverlayPhase p, std::ostream* os) {
  *os << (p == OverlayPhase::Opening ? "Opening" : p == OverlayPhase::Open ? "Open" : "Closing");
}

class SettingsWhileOverlayTest : public SettingsOverlayTest, public ::testing::WithParamInterface<OverlayPhase> {};

// Ten frames into each phase the overlay is still there: the opening lasts 52 frames and the
// closing 39, and the tap adds two. An ignored press must not raise settingsPressed either, which
// the listener's count shows.
TEST_P(SettingsWhileOverlayTest, APressOfTheSettingsButtonDoesNothing) {
  std::vector<PressListener::Heard> heard;
  auto* listener = scene().CreateObject("Listener").AddComponent<PressListener>();
  listener->heard = &heard;
  listener->events = &events;
  settingsButton->settingsPressed.Subscribe(*listener, &PressListener::First);
  Step();
  TapSettings();
  if (GetParam() != OverlayPhase::Opening) Step(kOpenFrames);
  if (GetParam() == OverlayPhase::Closing) TapControl(Overlay()->btnClose);
  Step(10);
  scr_SettingsPrompt* overlay = Overlay();
  ASSERT_NE(overlay, nullptr);
  const std::size_t mark = Mark();

  TapSettings();
  EXPECT_TRUE(SoundsSince(mark, 0).empty());
  EXPECT_EQ(heard.size(), 1u) << "only the first press was heard";
  EXPECT_EQ(Overlay(), overlay);
  EXPECT_EQ(RootsNamed("SettingsPrompt"), 1u);
  EXPECT_EQ(RootsNamed("Fade"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Phases, SettingsWhileOverlayTest,
                         ::testing::Values(OverlayPhase::Opening, OverlayPhase::Open, OverlayPhase::Closing),
                         [](const auto& info) {
                           std::ostringstream s;
                           PrintTo(info.param, &s);
                           return s.str();
                         });

// ---- The settings button -----------------------------------------------------------

TEST_F(SettingsOverlayTest, SettingsPressedReachesSubscribersInOrderBeforeTheOverlayOpens) {
  std::vector<PressListener::Heard> heard;
  auto listener = [&](const char* name) {
    auto* l = scene().CreateObject(name).AddComponent<PressListener>();
    l->heard = &heard;
    l->events = &events;
    return l;
  };
  PressListener& a = *listener("A");
  PressListener& b = *listener("B");
  settingsButton->settingsPressed.Subscribe(b, &PressListener::Second);
  settingsButton->settingsPressed.Subscribe(a, &PressListener::First);
  settingsButton->settingsPressed.Subscribe(a, &PressListener::Second);
  Step();
  TapSettings();

  ASSERT_EQ(heard.size(), 3u);
  const char* order[] = {"B.Second", "A.First", "A.Second"};
  for (std::size_t i = 0; i < heard.size(); ++i) {
    EXPECT_EQ(heard[i].call, order[i]);
    EXPECT_EQ(heard[i].from, settingsButton);
    EXPECT_FALSE(heard[i].overlayExisted);
    EXPECT_EQ(heard[i].soundsSoFar, std::vector<std::string>{"voiceSettings"}) << "after the voice, before the panel";
  }
  ASSERT_NE(Overlay(), nullptr);

  // The card handler unsubscribes with a callback made afresh of the same object and method.
  Step(kOpenFrames);
  CloseOverlay();
  heard.clear();
  // Must remove just this pair of object and method; A's other subscription has to stay and be
  // called on the next press.
  settingsButton->settingsPressed.Unsubscribe(a, &PressListener::First);
  TapSettings();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].call, "B.Second");
  EXPECT_EQ(heard[1].call, "A.Second");
}

TEST_F(SettingsOverlayTest, OnceTheOverlayHasGoneTheNextPressOpensANewOne) {
  Step();
  scr_SettingsPrompt& first = OpenOverlay();
  // The plain reference above is invalid once the overlay destroys itself, so the test follows its
  // end through this one.
  const kc::Ref<scr_SettingsPrompt> firstRef(&first);
  TapControl(first.btnClose);
  Step(kCloseFrames - 1);
  EXPECT_TRUE(firstRef) << "still closing";
  Step();
  EXPECT_FALSE(firstRef);
  EXPECT_FALSE(settingsButton->currentPrompt);

  const std::size_t mark = Mark();
  TapSettings();
  const long pressFrame = Frame();
  scr_SettingsPrompt* second = Overlay();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetObject().Position(), (kc::Vec3{kAnchor.x, kHiddenY, -98}));
  EXPECT_TRUE(second->isTransitioningOn);
  EXPECT_EQ(second->currentFade->color.a, 0.0f);
  EXPECT_EQ(SoundsSince(mark, pressFrame),
            (std::vector<std::string>{"voiceSettings v1 p1 d0 @0", "downSFX v0.4 p1 d0 @0"}));
  EXPECT_EQ(RootsNamed("SettingsPrompt"), 1u);
  EXPECT_EQ(RootsNamed("Fade"), 1u);
}

class LockTest : public SettingsOverlayTest, public ::testing::WithParamInterface<bool> {};

// A lock set before the button's first step must survive that step, so start-up may not switch the
// button on again. While locked, a press is silent too: not even the voice line is asked for.
TEST_P(LockTest, DisableButtonIgnoresPressesUntilActivateButton) {
  const bool lockedBeforeItsStartUpStep = GetParam();
  if (lockedBeforeItsStartUpStep) settingsButton->DisableButton();
  Step();
  if (!lockedBeforeItsStartUpStep) settingsButton->DisableButton();
  TapSettings();
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_TRUE(EventsNamed("sound").empty());

  settingsButton->ActivateButton();
  TapSettings();
  EXPECT_NE(Overlay(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(When, LockTest, ::testing::Values(true, false), [](const auto& info) {
  return std::string(info.param ? "BeforeItsStartUpStep" : "AfterItsStartUpStep");
});

TEST_F(SettingsOverlayTest, AMissingControlIsReportedAndTheRestOfTheOverlayWorks) {
  // Renames the child in the template before the press, so the clone carries the wrong name and
  // the lookup of this one control fails.
  promptTemplate->GetObject().FindChild("btn_Close")->SetName("Close");
  Step();
  TapSettings();
  EXPECT_TRUE(Logged(kc::LogLevel::Error, "\"btn_Close\""));
  Step(kOpenFrames);
  scr_SettingsPrompt& overlay = *Overlay();
  EXPECT_FALSE(overlay.btnClose);
  // The missing control must not stop the opening from finishing, or the controls that were found
  // would stay disabled.
  EXPECT_FALSE(overlay.IsTransitioning());

  const std::size_t mark = Mark();
  TapControl(overlay.btnMusic);
  EXPECT_EQ(SoundsSince(mark, Frame()),
            (std::vector<std::string>{"clickSFX v1 p1 d0 @0", "sndMusicOff v1 p1 d0.3 @0"}));
}

}  // namespace
