/*
 * Builds the screen around a round of card play from templates and takes it down again through a
 * chain of messages. Enter clones the parts, wires them into the cloned card handler and starts a
 * timer. TransitionOnDone then unlocks shuffle and home and sets handOverDue, and UpdateState
 * initializes the handler once the chosen deck's resource is ready. On the way back each step
 * starts the next: GoHome tells the handler to leave, ReturnToMenu shrinks the buttons, the home
 * button's last frame sends MoveCameraBack, and the end of the camera move sends MovedCamera. That
 * last step sets shouldReturnToMenu, which CheckTransitions reads.
 */
#include "screens/scr_screenGame.h"

#include "audio/SoundHelper.h"
#include "audio/scr_musicHandler.h"
#include "cards/scr_gameHandler.h"
#include "cards/selected_deck_key.h"
#include "decor/scr_windEffect.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio_player.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/store/stored_settings.h"
#include "platform/render/text_label.h"
#include "platform/tween/tweens.h"
#include "screens/menu_screen_id.h"
#include "settings/scr_SettingsButton.h"
#include "settings/scr_settings.h"
#include "ui/scr_ScreenAnchor.h"
#include "ui/anchor_point.h"
#include "ui/scr_Message.h"
#include "ui/scr_button.h"

KC_DEFINE_COMPONENT(scr_screenGame)

namespace {
constexpr float kEntranceTime = 0.8f;
// Shorter than the entrance, so shuffle and home have stood at full size for 0.5 s (0.8 - 0.3)
// when TransitionOnDone unlocks them.
constexpr float kGrowTime = 0.3f;

// Layout offsets from the screen anchors, in world units.
constexpr float kPagingButtonsApart = 2;  // either side of the bottom centre
constexpr float kPagingButtonsUp = 1;
// Insets are positive distances; Enter adds the sign for the corner. Home at the upper left gets
// {0.45, -0.45}, shuffle at the upper right {-1.2, -0.45}.
constexpr float kCornerInsetX = 0.45f;
constexpr float kShuffleInsetX = 1.2f;
constexpr float kCornerInsetY = 0.45f;
constexpr float kButtonZ = -1;
constexpr float kHomeZ = -90;  // in front of everything, the cards included
// A fixed world position: unlike the buttons, the label is not pinned to a screen anchor.
const kc::Vec3 kQuestionLabelAt{0, -12.5f, -5};

constexpr float kPopupVolume = 0.5f;
constexpr float kPopupDelay = 0.1f;
constexpr float kGameClickVolume = 0.6f;
constexpr float kSwoopVolume = 0.3f;
constexpr float kShrinkVolume = 0.07f;
constexpr float kChooseMusicDelay = 1;

// Must stay longer than the shuffle button's time: both shrinks start together and the end of this
// one moves the camera, so shuffle is gone 0.1 s before that.
constexpr float kHomeShrinkTime = 0.5f;
constexpr float kShuffleShrinkTime = 0.4f;
constexpr float kMenuAreaY = 0;
constexpr float kCameraTime = 1;
constexpr float kGameCameraDelay = 0.2f;

// A clone of a button template at a world position, locked until the entrance is over.
kc::Ref<scr_button> CloneLocked(kc::Engine& engine, const kc::Ref<scr_button>& buttonTemplate, const kc::Vec3& at) {
  // An unset template gives an unset ref, which ButtonObject and EnableButton pass over, so
  // callers need no check of their own.
  const scr_button* original = buttonTemplate.Get();
  if (!original) return {};
  scr_button* clone = engine.GetScene().Instantiate(*original, at);
  if (clone) clone->SetEnabled(false);
  return kc::Ref<scr_button>(clone);
}

// The same, kept at a screen anchor plus an offset.
kc::Ref<scr_button> ClonePinned(kc::Engine& engine, const kc::Ref<scr_button>& buttonTemplate, AnchorPoint anchor,
                                kc::Vec2 offset, float z) {
  // Only z matters in this position; the anchor and the offset decide x and y.
  kc::Ref<scr_button> clone = CloneLocked(engine, buttonTemplate, {0, 0, z});
  if (scr_button* button = clone.Get())
    scr_ScreenAnchor::Pin(button->GetObject(), anchor, offset, scr_ScreenAnchor::kFingerMillimetres);
  return clone;
}

// Turns an unset ref into a null pointer, so that callers can test and use the scene object in one
// step.
kc::SceneObject* ButtonObject(const kc::Ref<scr_button>& button) {
  scr_button* b = button.Get();
  return b ? &b->GetObject() : nullptr;
}

void EnableButton(const kc::Ref<scr_button>& button, bool enabled) {
  if (scr_button* b = button.Get()) b->SetEnabled(enabled);
}
}  // namespace

// The message names must match the strings given to scr_Message in Enter and to onComplete in the
// tweens; a rename on one side only would break the chain between the steps.
void scr_screenGame::Describe(kc::TypeBuilder<scr_screenGame>& t) {
  t.Inherit<scr_FsmBaseState>();
  t.Field("gameManager", &scr_screenGame::gameManager);
  t.Field("buttonNext", &scr_screenGame::buttonNext);
  t.Field("buttonPrevious", &scr_screenGame::buttonPrevious);
  t.Field("buttonShuffle", &scr_screenGame::buttonShuffle);
  t.Field("buttonHome", &scr_screenGame::buttonHome);
  t.Field("textObject", &scr_screenGame::textObject);
  t.Field("sfxPopup", &scr_screenGame::sfxPopup);
  t.Field("sfxSwoop", &scr_screenGame::sfxSwoop);
  t.Field("sfxShrink", &scr_screenGame::sfxShrink);
  t.Field("sfxClick", &scr_screenGame::sfxClick);
  t.Message("TransitionOnDone", &scr_screenGame::TransitionOnDone);
  t.Message("MoveCameraBack", &scr_screenGame::MoveCameraBack);
  t.Message("MovedCamera", &scr_screenGame::MovedCamera);
}

void scr_screenGame::Start() {
  kc::Scene& scene = GetEngine().GetScene();
  const kc::SceneObject* manager = scene.Find("musicManager");
  // Stays unset when the scene has no such object or the object lacks the component; GoHome checks
  // for that again.
  musicManager = manager ? manager->GetComponent<scr_musicHandler>() : nullptr;
  settingBtn = scene.FindComponent<scr_SettingsButton>();
  if (scr_musicHandler* music = musicManager.Get())
    if (kc::AudioPlayer* menu = music->menuMusic.Get()) menu->Stop();
}

void scr_screenGame::Enter() {
  kc::Engine& engine = GetEngine();
  kc::Scene& scene = engine.GetScene();
  kc::Tweens& tweens = engine.GetTweens();

  // Kept in a field because MovedCamera switches the same effect on again once the camera is back
  // at the menu.
  windEffect = scene.FindComponent<scr_windEffect>();
  if (scr_windEffect* wind = windEffect.Get()) wind->SetActive(false);

  // The camera is at the game area already, so the anchors are the game area's;
  // the buttons keep to them when the screen changes.
  currentNextButton =
      ClonePinned(engine, buttonNext, AnchorPoint::DownCenter, {kPagingButtonsApart, kPagingButtonsUp}, kButtonZ);
  currentPreviousButton =
      ClonePinned(engine, buttonPrevious, AnchorPoint::DownCenter, {-kPagingButtonsApart, kPagingButtonsUp}, kButtonZ);
  // The card handler pops these in when its first card has arrived.
  for (kc::SceneObject* paging : {ButtonObject(currentPreviousButton), ButtonObject(currentNextButton)})
    if (paging) paging->SetLocalScale(kc::Vec3::Zero());

  currentShuffleButton =
      ClonePinned(engine, buttonShuffle, AnchorPoint::UpperRight, {-kShuffleInsetX, -kCornerInsetY}, kButtonZ);
  // ScaleFrom gives only the starting size, so the button grows to the scale its template has. The
  // home button below is set to zero instead and grows to buttonSize.
  if (kc::SceneObject* shuffle = ButtonObject(currentShuffleButton))
    tweens.ScaleFrom(*shuffle, {0, 0, 1}, {.time = kGrowTime, .ease = kc::Ease::OutBack});

  // This timer is what ends the entrance: nothing else in this class calls TransitionOnDone, and
  // without it the buttons would stay locked and the handler would never be initialized.
  GetObject().AddComponent<scr_Message>()->Init(Self(), "TransitionOnDone", kEntranceTime);
  if (SoundOn()) SoundHelper::PlaySound(engine, sfxPopup, kPopupVolume, 1, kPopupDelay);

  currentHomeButton =
      ClonePinned(engine, buttonHome, AnchorPoint::UpperLeft, {kCornerInsetX, -kCornerInsetY}, kHomeZ);
  if (kc::SceneObject* home = ButtonObject(currentHomeButton)) {
    home->SetLocalScale(kc::Vec3::Zero());
    tweens.ScaleTo(*home, {buttonSize, buttonSize, 1}, {.time = kGrowTime, .ease = kc::Ease::OutBack});
  }

  if (const kc::TextLabel* label = textObject.Get()) currentText = scene.Instantiate(*label, kQuestionLabelAt);
  if (const scr_gameHandler* handler = gameManager.Get())
    currentManager = scene.Instantiate(*handler, kc::Vec3::Zero());

  kc::SceneObject* labelObject = currentText ? &currentText->GetObject() : nullptr;
  // The background is the label's first child, so the order of children in the template matters.
  // Without a label or without children it is null.
  kc::SceneObject* background =
      labelObject && !labelObject->Children().empty() ? labelObject->Children().front() : nullptr;
  // The handler gets its parts here, well before Initialize, which UpdateState calls after the
  // entrance at the earliest.
  if (scr_gameHandler* handler = currentManager.Get()) {
    handler->btnNext = currentNextButton;
    handler->btnPrevious = currentPreviousButton;
    handler->btnShuffle = currentShuffleButton;
    handler->questionText = currentText;
    handler->textBackground = background;
  }
  // Zero scale keeps the background out of sight; nothing in this class grows it again.
  if (background) background->SetLocalScale(kc::Vec3::Zero());
}

// Unlocks shuffle and home only. The paging clones keep the locked state CloneLocked gave them as
// far as this screen is concerned.
void scr_screenGame::TransitionOnDone() {
  EnableButton(currentShuffleButton, true);
  EnableButton(currentHomeButton, true);
  // Presses during the entrance found the buttons locked; from here they count.
  if (scr_button* home = currentHomeButton.Get())
    home->ButtonPressedEvent.Subscribe(*this, &scr_screenGame::HomeButtonPressed);
  handOverDue = true;
  // Called directly so that a deck that is ready already is handed over at once instead of at the
  // next update.
  UpdateState();
}

void scr_screenGame::UpdateState() {
  if (!handOverDue) return;
  kc::Engine& engine = GetEngine();
  // Returns with handOverDue still set, so each later update asks again until the deck is ready.
  if (!engine.GetAssets().ResourceReady(engine.Store().GetString(kSelectedDeckKey, ""))) return;
  // Cleared before the call, so one entrance leads to one Initialize at most.
  handOverDue = false;
  if (scr_gameHandler* handler = currentManager.Get()) handler->Initialize(*this);
}

void scr_screenGame::HomeButtonPressed(scr_button& /*source*/) { GoHome(); }

void scr_screenGame::GoHome() {
  kc::Engine& engine = GetEngine();
  // Locked first, so that a second press cannot start the way home again while the cards are
  // leaving.
  EnableButton(currentHomeButton, false);
  if (scr_SettingsButton* settings = settingBtn.Get()) settings->DisableButton();
  scr_gameHandler* handler = currentManager.Get();
  if (handler) {
    handler->ReturnHome();
    handler->StopAllVoices();
  }
  if (SoundOn()) {
    SoundHelper::PlaySound(engine, sfxClick, kGameClickVolume);
    // The last argument is a delay in seconds: the click sounds at once, the swoops after 0.5 and
    // 0.7 s and the shrink after 1 s.
    SoundHelper::PlaySound(engine, sfxSwoop, kSwoopVolume, 1, 0.5f);
    SoundHelper::PlaySound(engine, sfxSwoop, kSwoopVolume, 1.2f, 0.7f);
    SoundHelper::PlaySound(engine, sfxShrink, kShrinkVolume, 1.2f, 1);
  }
  // The buttons and the camera stay as they are here; they wait until the handler calls
  // ReturnToMenu.
  if (handler) handler->TransitionOff();
  if (scr_musicHandler* music = musicManager.Get()) music->IngameToChoose(kChooseMusicDelay);
}

void scr_screenGame::ReturnToMenu() {
  kc::Tweens& tweens = GetEngine().GetTweens();
  // A grow-in still running would fight the shrink: it starts from where the button is.
  if (kc::SceneObject* home = ButtonObject(currentHomeButton)) {
    tweens.StopAll(*home);
    // Only this shrink carries a completion message, so the camera is sent back once and not once
    // for each button.
    tweens.ScaleTo(*home, kc::Vec3::Zero(),
                   {.time = kHomeShrinkTime, .ease = kc::Ease::InBack, .onComplete = "MoveCameraBack",
                    .completeTarget = Self()});
  }
  if (kc::SceneObject* shuffle = ButtonObject(currentShuffleButton))
    tweens.ScaleTo(*shuffle, kc::Vec3::Zero(), {.time = kShuffleShrinkTime, .ease = kc::Ease::InBack});
}

void scr_screenGame::MoveCameraBack() {
  kc::Engine& engine = GetEngine();
  // The move changes y alone, so the camera keeps its x and z. Its end sends MovedCamera.
  if (kc::Camera* camera = engine.MainCamera())
    engine.GetTweens().MoveTo(camera->GetObject(), kc::Axis::Y, kMenuAreaY,
                              {.time = kCameraTime, .delay = kGameCameraDelay, .ease = kc::Ease::OutSine,
                               .onComplete = "MovedCamera", .completeTarget = Self()});
}

void scr_screenGame::MovedCamera() {
  if (scr_windEffect* wind = windEffect.Get()) wind->SetActive(true);
  kc::Scene& scene = GetEngine().GetScene();
  // The shuffle button goes with the home button: every visit clones a new one.
  for (kc::SceneObject* button : {ButtonObject(currentHomeButton), ButtonObject(currentShuffleButton)})
    if (button) scene.Destroy(*button);
  if (scr_gameHandler* handler = currentManager.Get()) scene.Destroy(handler->GetObject());
  // Set last, when the clones above have been given up, because from the next CheckTransitions on
  // the state machine may leave this screen.
  shouldReturnToMenu = true;
}

int scr_screenGame::CheckTransitions() { return shouldReturnToMenu ? SCREEN_CATEGORY : id; }

void scr_screenGame::Exit() {
  // Undoes the DisableButton call in GoHome, so the settings button works again on the menu.
  if (scr_SettingsButton* settings = settingBtn.Get()) settings->ActivateButton();
  // The last step, since the screen's own object carries this component. A later visit needs a new
  // screen object.
  GetEngine().GetScene().Destroy(GetObject());
}

// Reads the setting at each call, so a change of the sound switch counts from the next sound on.
bool scr_screenGame::SoundOn() const { return scr_settings::Instance(GetEngine()).GetSound(); }

// The timer and the tweens address their messages to a scene object, not to a component, hence
// this ref.
kc::Ref<kc::SceneObject> scr_screenGame::Self() const { return kc::Ref<kc::SceneObject>(&GetObject()); }
