/*
 * Drives the settings panel from its drop-in to its destruction. Initialize finds the buttons and
 * shows the stored switches, and StartTransitionOn and StartTransitionOff each run one Phase
 * through StartPhase. The tweens answer by message name: UpdateFloat colours the fade,
 * MovedInPrompt unlocks the buttons and MovedOutPrompt destroys everything the overlay opened. In
 * between, the toggle handlers flip a switch in scr_settings and speak the result, while the
 * grown-ups' button leads through a gate to the corner. The two transition flags keep these paths
 * from overlapping.
 */
#include "settings/scr_SettingsPrompt.h"

#include <string>

#include "audio/SoundHelper.h"
#include "audio/scr_musicHandler.h"
#include "platform/assets/assets.h"
#include "platform/core/component_type.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/render/text_label.h"
#include "platform/tween/tweens.h"
#include "settings/scr_GrownUpGate.h"
#include "settings/scr_settings.h"
#include "ui/scr_ScreenAnchor.h"
#include "ui/anchor_point.h"
#include "ui/scr_ScreenPositions.h"
#include "ui/scr_button.h"

KC_DEFINE_COMPONENT(scr_SettingsPrompt)

namespace {

// Behind the panel (z -98) and in front of everything else under the camera.
const kc::Vec3 kFadePosition{0, -120, -97};
constexpr float kFadeAlpha = 0.4f;
constexpr float kFadeTime = 0.5f;
constexpr float kDownVolume = 0.4f;
// In front of the panel, behind the camera's near side.
constexpr float kGateZ = -99;
// Spoken confirmations wait for the click to finish.
constexpr float kSpeakDelay = 0.3f;

// One way of the panel: the fade's alpha from-to and where the panel goes, measured
// from the top anchor as it stands when the phase begins.
struct Phase {
  float fadeFrom;
  float fadeTo;
  // Added to the anchor's y, so a negative value ends below the anchor. With the anchor at y 5,
  // opening brings the panel to 0 and closing lifts it to 8.
  float panelOffset;
  float moveTime;
  kc::Ease moveEase;
  // Sent to the overlay by name, so it must match a message registered in Describe; otherwise the
  // phase would never be marked as finished.
  const char* moveDone;
};
// The move outlasts the fade in both phases (0.8 s and 0.6 s against 0.5 s), so the end of the
// move can stand for the end of the whole phase. Closing fades from the same alpha that opening
// ends on, which avoids a jump in brightness.
const Phase kOpening{0, kFadeAlpha, -5, 0.8f, kc::Ease::OutBack, "MovedInPrompt"};
const Phase kClosing{kFadeAlpha, 0, 3, 0.6f, kc::Ease::InBack, "MovedOutPrompt"};

// Both tweens ignore the time scale, so the overlay keeps its pace whatever the game does.
void StartPhase(kc::Engine& engine, kc::SceneObject& overlay, kc::SceneObject* fadeObject, const Phase& phase) {
  kc::Tweens& tweens = engine.GetTweens();
  // The tween belongs to the fade object, but its values go to the overlay, since that is where
  // UpdateFloat is registered. Without a fade the panel still moves and still reports its end.
  if (fadeObject)
    tweens.ValueTo(*fadeObject, phase.fadeFrom, phase.fadeTo,
                   {.time = kFadeTime,
                    .ease = kc::Ease::InSine,
                    .ignoreTimeScale = true,
                    .onUpdate = "UpdateFloat",
                    .updateTarget = kc::Ref<kc::SceneObject>(&overlay)});
  const float anchorY = scr_ScreenPositions::GetPosition(engine, AnchorPoint::UpperCenter).y;
  tweens.MoveTo(overlay, kc::Axis::Y, anchorY + phase.panelOffset,
                {.time = phase.moveTime, .ease = phase.moveEase, .ignoreTimeScale = true, .onComplete = phase.moveDone});
}

}  // namespace

void scr_SettingsPrompt::Describe(kc::TypeBuilder<scr_SettingsPrompt>& t) {
  t.Field("fade", &scr_SettingsPrompt::fade);
  t.Field("musicOff", &scr_SettingsPrompt::musicOff);
  t.Field("musicOn", &scr_SettingsPrompt::musicOn);
  t.Field("soundOn", &scr_SettingsPrompt::soundOn);
  t.Field("soundOff", &scr_SettingsPrompt::soundOff);
  t.Field("voiceOff", &scr_SettingsPrompt::voiceOff);
  t.Field("voiceOn", &scr_SettingsPrompt::voiceOn);
  t.Field("downSFX", &scr_SettingsPrompt::downSFX);
  t.Field("upSFX", &scr_SettingsPrompt::upSFX);
  t.Field("flipSFX", &scr_SettingsPrompt::flipSFX);
  t.Field("clickSFX", &scr_SettingsPrompt::clickSFX);
  t.Field("sndMusicOff", &scr_SettingsPrompt::sndMusicOff);
  t.Field("sndMusicOn", &scr_SettingsPrompt::sndMusicOn);
  t.Field("sndFxOff", &scr_SettingsPrompt::sndFxOff);
  t.Field("sndFxOn", &scr_SettingsPrompt::sndFxOn);
  t.Field("sndVoiceOff", &scr_SettingsPrompt::sndVoiceOff);
  t.Field("sndVoiceOn", &scr_SettingsPrompt::sndVoiceOn);
  t.Field("gate", &scr_SettingsPrompt::gate);
  t.Field("corner", &scr_SettingsPrompt::corner);
  // These three names are the strings used by StartPhase and the two Phase constants; rename them
  // together.
  t.Message("UpdateFloat", &scr_SettingsPrompt::UpdateFloat);
  t.Message("MovedInPrompt", &scr_SettingsPrompt::MovedInPrompt);
  t.Message("MovedOutPrompt", &scr_SettingsPrompt::MovedOutPrompt);
}

// Has to run before StartTransitionOn, which locks only the buttons already found here.
void scr_SettingsPrompt::Initialize() {
  // Incomplete content: that control stays dead, the rest of the overlay works.
  auto buttonNamed = [this](const char* name) {
    return kc::Ref<scr_button>(GetObject().ChildComponent<scr_button>(name));
  };
  btnMusic = buttonNamed("btn_Music");
  btnSound = buttonNamed("btn_Sound");
  btnVoice = buttonNamed("btn_Voice");
  btnClose = buttonNamed("btn_Close");
  // The child itself is looked up first so that it can be hidden as a whole when the corner can't
  // be opened, even if it has no scr_button.
  if (kc::SceneObject* child = GetObject().Child("btn_GrownUps")) {
    btnGrownUps = kc::Ref<scr_button>(child->ChildComponent<scr_button>(""));
    child->SetActive(CornerAvailable());
  }

  // An empty button ref gives an empty view ref, and the ShowSwitch calls below need both, so a
  // missing toggle is passed over.
  auto viewOf = [](const kc::Ref<scr_button>& b) {
    return kc::Ref<kc::SpriteView>(b ? b->GetObject().ChildComponent<kc::SpriteView>("") : nullptr);
  };
  sprMusic = viewOf(btnMusic);
  sprSound = viewOf(btnSound);
  sprVoice = viewOf(btnVoice);

  if (scr_button* b = btnMusic.Get()) b->ButtonPressedEvent.Subscribe(*this, &scr_SettingsPrompt::MusicPressed);
  if (scr_button* b = btnSound.Get()) b->ButtonPressedEvent.Subscribe(*this, &scr_SettingsPrompt::SoundPressed);
  if (scr_button* b = btnVoice.Get()) b->ButtonPressedEvent.Subscribe(*this, &scr_SettingsPrompt::VoicePressed);
  if (scr_button* b = btnClose.Get()) b->ButtonPressedEvent.Subscribe(*this, &scr_SettingsPrompt::ClosePressed);
  if (scr_button* b = btnGrownUps.Get())
    b->ButtonPressedEvent.Subscribe(*this, &scr_SettingsPrompt::GrownUpsPressed);

  ShowNotices();

  const scr_settings& settings = scr_settings::Instance(GetEngine());
  if (btnVoice && sprVoice) ShowSwitch(settings.GetVoice(), *btnVoice, *sprVoice, voiceOn, voiceOff);
  if (btnSound && sprSound) ShowSwitch(settings.GetSound(), *btnSound, *sprSound, soundOn, soundOff);
  if (btnMusic && sprMusic) ShowSwitch(settings.GetMusic(), *btnMusic, *sprMusic, musicOn, musicOff);
}

void scr_SettingsPrompt::ShowNotices() {
  kc::SceneObject* notices = GetObject().Child("Notices");
  if (!notices) return;
  std::string text;
  // The line break goes in front of each notice but the first, so "a" and "b" become "a\nb" with
  // no blank line at the end. No notices leave the text empty, which hides the object below.
  for (const std::string& notice : GetEngine().GetNotices().All()) text += (text.empty() ? "" : "\n") + notice;
  notices->SetActive(!text.empty());
  if (auto* label = notices->ChildComponent<kc::TextLabel>("Label")) label->SetText(text);
}

void scr_SettingsPrompt::ShowSwitch(bool on, scr_button& button, kc::SpriteView& view,
                                    const kc::SpritePtr& onPicture, const kc::SpritePtr& offPicture) {
  // The authored up sprite is already the "on" picture, so only the off case has to replace it as
  // well as the picture on view.
  if (on) {
    view.SetSprite(onPicture);
  } else {
    button.upSprite = offPicture;
    view.SetSprite(offPicture);
  }
}

void scr_SettingsPrompt::StartTransitionOn() {
  if (IsTransitioning()) return;
  kc::Engine& engine = GetEngine();
  if (scr_settings::Instance(engine).GetSound()) SoundHelper::PlaySound(engine, downSFX, kDownVolume);
  engine.SetTimeScale(1);
  isTransitioningOn = true;
  // The buttons stay locked until MovedInPrompt, which depends on the move's completion message
  // arriving.
  SetButtonsEnabled(false);
  // The fade is optional: with no template `currentFade` stays empty, StartPhase gets null and the
  // panel opens without darkening.
  if (const kc::SpriteView* fadeTemplate = fade.Get())
    currentFade = kc::Ref<kc::SpriteView>(engine.GetScene().Instantiate(*fadeTemplate, kFadePosition));
  StartPhase(engine, GetObject(), currentFade ? &currentFade->GetObject() : nullptr, kOpening);
}

void scr_SettingsPrompt::StartTransitionOff() {
  if (IsTransitioning()) return;
  // Set before anything else so that a second close press, a new opening or a press on the
  // grown-ups' button returns at its own IsTransitioning test.
  isTransitioningOff = true;
  PlayClickIfSoundOn();
  SetButtonsEnabled(false);
  StartPhase(GetEngine(), GetObject(), currentFade ? &currentFade->GetObject() : nullptr, kClosing);
}

bool scr_SettingsPrompt::IsTransitioning() const { return isTransitioningOn || isTransitioningOff; }

void scr_SettingsPrompt::MusicPressed(scr_button& /*source*/) {
  PlayClickIfSoundOn();
  scr_settings& settings = scr_settings::Instance(GetEngine());
  const bool on = !settings.GetMusic();
  settings.SetMusic(on);
  // The setter only records the switch, so the running music has to be told here. With no music
  // handler the choice is still stored.
  if (scr_musicHandler* music = scr_musicHandler::Instance()) {
    if (on) {
      music->Unmute();
    } else {
      music->Mute();
    }
  }
  if (scr_button* b = btnMusic.Get()) b->upSprite = on ? musicOn : musicOff;
  Speak(on ? sndMusicOn : sndMusicOff);
}

void scr_SettingsPrompt::SoundPressed(scr_button& /*source*/) {
  // The click tests the switch before it flips: turning sound off still clicks, while turning it
  // on gives no click, only the spoken confirmation.
  PlayClickIfSoundOn();
  scr_settings& settings = scr_settings::Instance(GetEngine());
  const bool on = !settings.GetSound();
  settings.SetSound(on);
  if (scr_button* b = btnSound.Get()) b->upSprite = on ? soundOn : soundOff;
  Speak(on ? sndFxOn : sndFxOff);
}

void scr_SettingsPrompt::VoicePressed(scr_button& /*source*/) {
  PlayClickIfSoundOn();
  scr_settings& settings = scr_settings::Instance(GetEngine());
  const bool on = !settings.GetVoice();
  settings.SetVoice(on);
  if (scr_button* b = btnVoice.Get()) b->upSprite = on ? voiceOn : voiceOff;
  if (kc::SpriteView* view = sprVoice.Get(); view && !on) view->SetSprite(voiceOff);
  Speak(on ? sndVoiceOn : sndVoiceOff);
}

void scr_SettingsPrompt::ClosePressed(scr_button& /*source*/) { StartTransitionOff(); }

bool scr_SettingsPrompt::CornerAvailable() {
  // The corner's components are registered only by builds that have the deck editor.
  return !corner.empty() && GetEngine().Registry().Find("scr_Corner") != nullptr;
}

void scr_SettingsPrompt::GrownUpsPressed(scr_button& /*source*/) {
  // Nothing in this class resets these two refs, so a second try after a wrong answer relies on a
  // ref reading as empty once its object is destroyed.
  if (currentGate || currentCorner || IsTransitioning()) return;
  PlayClickIfSoundOn();
  const scr_GrownUpGate* gateTemplate = gate.Get();
  if (!gateTemplate) return;
  kc::Engine& engine = GetEngine();
  scr_GrownUpGate* opened = engine.GetScene().Instantiate(*gateTemplate, {0, 0, kGateZ});
  scr_ScreenAnchor::Pin(opened->GetObject(), AnchorPoint::MiddleCenter, {0, 0});
  currentGate = kc::Ref<scr_GrownUpGate>(opened);
  // Only success needs a listener: a gate that closes destroys itself and leaves the overlay as it
  // was.
  opened->gateOpened.Subscribe(*this, &scr_SettingsPrompt::GateOpened);
}

void scr_SettingsPrompt::GateOpened(scr_GrownUpGate& /*gate*/) {
  // The corner is checked again because this handler loads the template by name. If it can't be
  // loaded, the function returns and no corner opens, though the gate goes away all the same.
  if (currentCorner || !CornerAvailable()) return;
  kc::Engine& engine = GetEngine();
  const kc::SceneObject* cornerTemplate = engine.GetAssets().LoadTemplate(corner);
  if (!cornerTemplate) return;
  // At the camera and left there: the corner pins its own parts to the screen, which a
  // pinned root would drag along a second time.
  const kc::Camera* camera = engine.MainCamera();
  // Only x and y follow the camera, or the origin when there is none. The depth is the gate's own,
  // which is free to reuse because the gate destroys itself right after raising this event.
  const kc::Vec3 at = camera ? camera->GetObject().Position() : kc::Vec3::Zero();
  kc::SceneObject& opened = engine.GetScene().Instantiate(*cornerTemplate, {at.x, at.y, kGateZ});
  currentCorner = kc::Ref<kc::SceneObject>(&opened);
}

void scr_SettingsPrompt::UpdateFloat(float to) {
  if (kc::SpriteView* view = currentFade.Get()) {
    // The current colour is copied and only its alpha replaced, so the authored tint of the fade
    // survives.
    kc::Color tint = view->color;
    tint.a = to;
    view->SetColor(tint);
  }
}

void scr_SettingsPrompt::MovedInPrompt() {
  if (scr_settings::Instance(GetEngine()).GetSound()) SoundHelper::PlaySound(GetEngine(), flipSFX);
  // While this flag is set, ClosePressed and GrownUpsPressed have no effect, so it has to drop for
  // the unlocked buttons to work.
  isTransitioningOn = false;
  SetButtonsEnabled(true);
}

void scr_SettingsPrompt::MovedOutPrompt() {
  kc::Engine& engine = GetEngine();
  engine.SetTimeScale(1);
  // The fade, gate and corner were each instantiated separately and are destroyed one by one. A
  // gate or corner still open when the panel leaves goes with it, and the overlay's own object
  // comes last because its members are read up to that point.
  if (kc::SpriteView* view = currentFade.Get()) engine.GetScene().Destroy(view->GetObject());
  if (scr_GrownUpGate* open = currentGate.Get()) engine.GetScene().Destroy(open->GetObject());
  if (kc::SceneObject* open = currentCorner.Get()) engine.GetScene().Destroy(*open);
  engine.GetScene().Destroy(GetObject());
}

void scr_SettingsPrompt::SetButtonsEnabled(bool enabled) {
  // Covers every button Initialize looks up; a new one must be added to this list or it would stay
  // live during the transitions. Empty refs are skipped.
  for (const kc::Ref<scr_button>* b : {&btnMusic, &btnSound, &btnVoice, &btnClose, &btnGrownUps})
    if (scr_button* button = b->Get()) button->SetEnabled(enabled);
}

// Reads the switch afresh on each call, so whether a caller runs it before or after SetSound
// decides what is heard.
void scr_SettingsPrompt::PlayClickIfSoundOn() {
  if (scr_settings::Instance(GetEngine()).GetSound()) SoundHelper::PlaySound(GetEngine(), clickSFX);
}

// Unlike the click, this tests no switch, so "voice off" is still spoken just after the voice has
// been turned off.
void scr_SettingsPrompt::Speak(const kc::ClipPtr& clip) {
  SoundHelper::PlaySound(GetEngine(), clip, 1, 1, kSpeakDelay);
}
