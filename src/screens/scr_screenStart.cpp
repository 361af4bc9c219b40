/*
 * Plays the opening as a row of timed tweens whose completion messages move the screen on. Enter
 * clones the parts and starts staggered grow-ins; the last of them, the button's, sends
 * TransitionDone, which subscribes to presses. The first press sets pressedPlay and runs
 * StartTransitionOff, which shrinks title, subtitle and button and moves the camera, whose arrival
 * sends TransitionOffDone. CheckTransitions names the category screen from the press on, so the
 * state machine can move on while these tweens still run. The screen's object has to outlive that
 * change, because it receives the camera's message.
 */
#include "screens/scr_screenStart.h"

#include <string>

#include "audio/SoundHelper.h"
#include "audio/scr_musicHandler.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"
#include "screens/menu_screen_id.h"
#include "settings/scr_settings.h"
#include "ui/scr_ScreenAnchor.h"
#include "ui/scr_ScreenPositions.h"
#include "ui/scr_button.h"

KC_DEFINE_COMPONENT(scr_screenStart)

namespace {
// World heights of the layout; the camera's starting position shows them all.
constexpr float kButtonY = 7.3f;
constexpr float kTitleY = 11.65f;
constexpr float kSubtitleY = 9.0f;
// The logo's offset in from the top-right corner of the safe area.
constexpr float kLogoInsetX = 0.7f;
// Both insets are positive distances; Enter negates them, since inwards from the upper right
// corner is left and down.
constexpr float kLogoInsetY = 0.4f;

constexpr float kSwooshVolume = 0.5f;
constexpr float kStartChooseMusicDelay = 0.41f;
constexpr float kStartMenuAreaY = 0.0f;  // where the camera goes when the screen leaves

// Used at both ends: the clones start at this scale and shrink back to it when the screen leaves.
const kc::Vec3 kGone{0, 0, 0};
// The size the button grows to on entrance, and the low end of the pulse between 1.35 and 1.5.
const kc::Vec3 kButtonRest{1.35f, 1.35f, 1};
const kc::Vec3 kButtonPulse{1.5f, 1.5f, 1};
}  // namespace

// The message names have to match the onComplete strings in the tweens below, because that is how
// one step reaches the next.
void scr_screenStart::Describe(kc::TypeBuilder<scr_screenStart>& t) {
  t.Inherit<scr_FsmBaseState>();
  t.Field("btnStart", &scr_screenStart::btnStart);
  t.Field("GameTitle", &scr_screenStart::GameTitle);
  t.Field("GameSubtitle", &scr_screenStart::GameSubtitle);
  t.Field("LogoZeph", &scr_screenStart::LogoZeph);
  t.Field("LogoMirn", &scr_screenStart::LogoMirn);
  t.Field("sfxCymbal", &scr_screenStart::sfxCymbal);
  t.Field("sfxClick", &scr_screenStart::sfxClick);
  t.Field("sfxApplause", &scr_screenStart::sfxApplause);
  t.Field("sndTitle", &scr_screenStart::sndTitle);
  t.Field("sfxSwoop", &scr_screenStart::sfxSwoop);
  t.Message("TransitionDone", &scr_screenStart::TransitionDone);
  t.Message("ScaleUp", &scr_screenStart::ScaleUp);
  t.Message("ScaleDown", &scr_screenStart::ScaleDown);
  t.Message("TransitionOffDone", &scr_screenStart::TransitionOffDone);
}

// Only logs and changes nothing, so both places that play the swoosh ask HasSwoosh again. Four
// clips are enough for index 3; three are not.
void scr_screenStart::Awake() {
  // Reported once, where the screen is made, rather than at every swoosh it skips.
  if (!HasSwoosh())
    GetEngine().GetLog().Error("scr_screenStart on \"" + GetObject().Name() + "\": sfxSwoop holds " +
                               std::to_string(sfxSwoop.size()) + " clips, but the swoosh is its fourth (index " +
                               std::to_string(kSwooshIndex) + "); the screen plays no swoosh");
}

void scr_screenStart::Start() {
  kc::Engine& engine = GetEngine();
  engine.SetTargetFrameRate(60);
  // Without the handler the menu simply keeps its music when the screen leaves.
  const kc::SceneObject* manager = engine.GetScene().Find("musicManager");
  // An unset ref is allowed here; the press handler checks it before it asks for the music.
  musicManager = manager ? manager->GetComponent<scr_musicHandler>() : nullptr;
  // The title is spoken whatever the switches say: it is the app's greeting.
  SoundHelper::PlaySound(engine, sndTitle);
}

void scr_screenStart::Enter() {
  kc::Engine& engine = GetEngine();
  // Title, subtitle and button share this x, taken from the middle of the screen, while their
  // heights are fixed world values.
  const float cx = scr_ScreenPositions::GetPosition(engine, AnchorPoint::MiddleCenter).x;

  if (const scr_button* buttonTemplate = btnStart.Get()) {
    // Made at zero scale and without a subscription, so the button is neither seen nor answered
    // until its tween has run.
    currentStartButton = engine.GetScene().Instantiate(*buttonTemplate, {cx, kButtonY, -1});
    currentStartButton->GetObject().SetLocalScale(kGone);
  }
  currentGameTitle = CloneAt(GameTitle, {cx, kTitleY, -1});
  if (kc::SceneObject* title = currentGameTitle.Get()) title->SetLocalScale(kGone);
  currentGameSubTitle = CloneAt(GameSubtitle, {cx, kSubtitleY, -2});
  if (kc::SceneObject* subtitle = currentGameSubTitle.Get()) {
    subtitle->SetLocalScale(kGone);
    subtitle->SetParent(&GetObject(), true);  // leaves together with the screen
  }
  // The zeros for x and y are replaced when the logo is pinned to its corner; z stays -2. The logo
  // has no grow-in and shows at once.
  currentLogoMirn = CloneAt(LogoMirn, {0, 0, -2});
  if (kc::SceneObject* logo = currentLogoMirn.Get())
    scr_ScreenAnchor::Pin(*logo, AnchorPoint::UpperRight, {-kLogoInsetX, -kLogoInsetY});

  // HasSwoosh must be asked before the list is indexed, as a shorter list has no element at
  // kSwooshIndex.
  if (SoundOn() && HasSwoosh()) SoundHelper::PlaySound(engine, sfxSwoop[kSwooshIndex], kSwooshVolume, 1, 0.6f);

  // The delays all count from Enter: the title grows from 0.6 to 1.35 s, the subtitle from 0.9 to
  // 1.65 s and the button from 2.1 to 2.6 s.
  TweenScale(currentGameTitle, {0.8f, 0.8f, 1},
             {.time = 0.75f, .delay = 0.6f, .ease = kc::Ease::OutBack, .onComplete = "PlayApplause",
              .completeTarget = Self()});
  // Flat in z, unlike the title: the subtitle is tweened relative to the screen's scale.
  TweenScale(currentGameSubTitle, {0.8f, 0.8f, 0}, {.time = 0.75f, .delay = 0.9f, .ease = kc::Ease::OutBack});
  // The last grow-in to end, so its message marks the end of the entrance. Making another one
  // longer than 2.6 s would let presses count before everything is in place.
  TweenScale(StartButtonObject(), kButtonRest,
             {.time = 0.5f, .delay = 2.1f, .ease = kc::Ease::OutBack, .onComplete = "TransitionDone",
              .completeTarget = Self()});
}

void scr_screenStart::TransitionDone() {
  // Set together with the subscription, so a press that counts finds this flag true already.
  transitionDone = true;
  // Subscribing only now is what keeps presses during the entrance from counting.
  if (scr_button* button = currentStartButton.Get())
    button->ButtonPressedEvent.Subscribe(*this, &scr_screenStart::currentStartButton_ButtonPressedEvent);
}

// ScaleUp and ScaleDown name each other as their completion message, so one call starts a pulse of
// 2 s a round. It ends when the button is gone, because TweenScale then starts no tween and no
// message follows.
void scr_screenStart::ScaleUp() {
  TweenScale(StartButtonObject(), kButtonPulse,
             {.time = 1, .ease = kc::Ease::OutSine, .onComplete = "ScaleDown", .completeTarget = Self()});
}

void scr_screenStart::ScaleDown() {
  TweenScale(StartButtonObject(), kButtonRest,
             {.time = 1, .ease = kc::Ease::OutSine, .onComplete = "ScaleUp", .completeTarget = Self()});
}

void scr_screenStart::currentStartButton_ButtonPressedEvent(scr_button& /*source*/) {
  // Lets the first press through only; a second one would start the music change and the leaving
  // tweens again.
  if (pressedPlay) return;
  if (scr_musicHandler* music = musicManager.Get()) music->PlayChooseMusic(kStartChooseMusicDelay);
  pressedPlay = true;
  // Locks the button while it shrinks, which takes until 0.7 s after the press.
  if (scr_button* button = currentStartButton.Get()) button->SetEnabled(false);
  StartTransitionOff();
}

void scr_screenStart::StartTransitionOff() {
  kc::Engine& engine = GetEngine();
  if (SoundOn()) {
    SoundHelper::PlaySound(engine, sfxClick);
    SoundHelper::PlaySound(engine, sfxCymbal);
  }
  // The parts leave in the order they came, 0.1 s apart: the title is gone after 0.5 s, the
  // subtitle after 0.6 s and the button after 0.7 s. The camera starts at 1 s, when all three are
  // gone, and arrives at 2 s.
  TweenScale(currentGameTitle, kGone, {.time = 0.5f, .ease = kc::Ease::InSine});
  TweenScale(currentGameSubTitle, kGone, {.time = 0.5f, .delay = 0.1f, .ease = kc::Ease::InSine});
  TweenScale(StartButtonObject(), kGone, {.time = 0.5f, .delay = 0.2f, .ease = kc::Ease::InSine});
  // The camera's arrival is what ends the screen; a scene without a camera shows
  // nothing to leave from, so the screen then stays.
  if (kc::Camera* camera = engine.MainCamera())
    engine.GetTweens().MoveTo(camera->GetObject(), kc::Axis::Y, kStartMenuAreaY,
                              {.time = 1, .delay = 1, .ease = kc::Ease::InOutSine, .onComplete = "TransitionOffDone",
                               .completeTarget = Self()});
  if (SoundOn() && HasSwoosh()) {
    const kc::ClipPtr& swoosh = sfxSwoop[kSwooshIndex];
    SoundHelper::PlaySound(engine, swoosh, kSwooshVolume, 1);
    // The same clip three times, at 0, 0.3 and 0.5 s after the press.
    SoundHelper::PlaySound(engine, swoosh, kSwooshVolume, 1.1f, 0.3f);
    SoundHelper::PlaySound(engine, swoosh, kSwooshVolume, 1.2f, 0.5f);
  }
}

// Runs about 2 s after the press. Destroying the object earlier, for example in Exit, would take
// away the target of the camera's completion message.
void scr_screenStart::TransitionOffDone() { GetEngine().GetScene().Destroy(GetObject()); }

// Does not wait for the camera: the answer changes with the press, not with TransitionOffDone.
int scr_screenStart::CheckTransitions() { return transitionDone && pressedPlay ? SCREEN_CATEGORY : id; }

void scr_screenStart::UpdateState() {}

void scr_screenStart::Exit() {}

bool scr_screenStart::SoundOn() const { return scr_settings::Instance(GetEngine()).GetSound(); }

kc::Ref<kc::SceneObject> scr_screenStart::Self() const { return kc::Ref<kc::SceneObject>(&GetObject()); }

// The button is held as a component while tweens need its scene object; an unset button gives an
// unset ref, which TweenScale skips.
kc::Ref<kc::SceneObject> scr_screenStart::StartButtonObject() const {
  const scr_button* button = currentStartButton.Get();
  return button ? kc::Ref<kc::SceneObject>(&button->GetObject()) : kc::Ref<kc::SceneObject>();
}

kc::Ref<kc::SceneObject> scr_screenStart::CloneAt(const kc::Ref<kc::SceneObject>& objectTemplate,
                                                  const kc::Vec3& position) const {
  const kc::SceneObject* original = objectTemplate.Get();
  // An unset template gives an unset ref, so Enter can pass the result on to TweenScale unchecked.
  if (!original) return {};
  return kc::Ref<kc::SceneObject>(&GetEngine().GetScene().Instantiate(*original, position));
}

void scr_screenStart::TweenScale(const kc::Ref<kc::SceneObject>& object, const kc::Vec3& to,
                                 const kc::TweenOptions& options) const {
  if (kc::SceneObject* target = object.Get()) GetEngine().GetTweens().ScaleTo(*target, to, options);
}
