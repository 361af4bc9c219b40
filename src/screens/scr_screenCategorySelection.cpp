#include "screens/scr_screenCategorySelection.h"

#include "cards/selected_deck_key.h"

#include <cstddef>
#include <string>

#include "audio/SoundHelper.h"
#include "audio/scr_musicHandler.h"
#include "cards/deck_pictures.h"
#include "cards/scr_level.h"
#include "cards/scr_levelButton.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/store/stored_settings.h"
#include "platform/tween/tweens.h"
#include "screens/scr_DeckBoard.h"
#include "screens/menu_screen_id.h"
#include "settings/scr_SettingsButton.h"
#include "settings/scr_settings.h"
#include "ui/scr_Message.h"
#include "ui/scr_ScreenAnchor.h"
#include "ui/scr_button.h"

KC_DEFINE_COMPONENT(scr_screenCategorySelection)

namespace {
// The card handler reads the chosen deck's name back from here.
constexpr float kPromptDelay = 0.3f;
constexpr float kEntryTime = 1.3f;  // until the buttons take taps

// The settings button sits this far in from the top-right corner, in front of
// everything the screens show.
constexpr float kSettingsInset = 0.45f;
constexpr float kSettingsZ = -90;

constexpr float kDropInTime = 0.4f;
constexpr float kDropInDelay = 0.5f;
constexpr float kDropInStagger = 0.1f;  // between one button and the next
constexpr float kSpringOutAfter = 0.2f;  // into the narrow pop-up, the square one takes over
constexpr float kLandVolume = 0.3f;
constexpr float kLandPitchStep = 1.1f;
constexpr float kResizeVolume = 0.3f;
constexpr float kResizePitchStep = 0.05f;

constexpr float kSqueezeEvery = 2.0f;
constexpr float kSqueezeVolume = 0.09f;
constexpr float kSqueezeLowestPitch = 0.9f;
constexpr float kSqueezeHighestPitch = 1.2f;

constexpr float kStartGameVolume = 0.5f;
constexpr float kCategoryNameDelay = 0.5f;
constexpr float kIngameMusicDelay = 0.2f;
constexpr float kChosenZ = -3;  // in front of the other buttons
constexpr float kOffToTheRightX = 6;
constexpr float kShrinkLongestDelay = 0.2f;
constexpr float kGameAreaY = -10;  // where the camera goes
constexpr float kCameraDelay = 2.2f;
}  // namespace

void scr_screenCategorySelection::Describe(kc::TypeBuilder<scr_screenCategorySelection>& t) {
  t.Inherit<scr_FsmBaseState>();
  t.Field("background", &scr_screenCategorySelection::background);
  t.Field("settingsButton", &scr_screenCategorySelection::settingsButton);
  t.Field("sfxBoxLand", &scr_screenCategorySelection::sfxBoxLand);
  t.Field("sfxResize", &scr_screenCategorySelection::sfxResize);
  t.Field("sfxCymbal", &scr_screenCategorySelection::sfxCymbal);
  t.Field("sfxStartGame", &scr_screenCategorySelection::sfxStartGame);
  t.Field("sfxSqueeze", &scr_screenCategorySelection::sfxSqueeze);
  t.Field("sndChooseCards", &scr_screenCategorySelection::sndChooseCards);
  t.Message("PlayResizeSFX", &scr_screenCategorySelection::PlayResizeSFX);
  t.Message("PlayLandSFX", &scr_screenCategorySelection::PlayLandSFX);
  t.Message("TransitionOnDone", &scr_screenCategorySelection::TransitionOnDone);
  t.Message("MovedCamera", &scr_screenCategorySelection::MovedCamera);
}

void scr_screenCategorySelection::Start() {
  // Without the handler the menu music simply plays on into the game.
  const kc::SceneObject* manager = GetEngine().GetScene().Find("musicManager");
  musicManager = manager ? manager->GetComponent<scr_musicHandler>() : nullptr;
}

void scr_screenCategorySelection::Enter() {
  // The prompt is spoken whatever the switches say: without it a child who cannot
  // read would not know what to do.
  SoundHelper::PlaySound(GetEngine(), sndChooseCards, 1, 1, kPromptDelay);
  isTransitioning = true;
  BuildBoard();
  FindOrMakeSettingsButton();
  CollectButtons();
  ReportButtonsWithoutDeck();
  DropInButtons();

  auto* messenger = GetObject().AddComponent<scr_Message>();
  messenger->target = Self();
  messenger->message = "TransitionOnDone";
  messenger->time = kEntryTime;
}

void scr_screenCategorySelection::RefreshBoard() {
  // Once a deck is chosen the board is on its way out; the next visit makes it anew.
  if (selectedGame) return;
  if (kc::SceneObject* old = currentBackground.Get()) {
    old->SetActive(false);  // no taps on the old tiles in the frame before it goes
    GetEngine().GetScene().Destroy(*old);
  }
  instancedButtons.clear();
  preIndex = 0;
  BuildBoard();
  CollectButtons();
  ReportButtonsWithoutDeck();
  for (const kc::Ref<scr_button>& ref : instancedButtons) {
    scr_button* button = ref.Get();
    button->GetObject().SetLocalScale({cardSize, cardSize, 1});
    // While the first drop-in still runs, its "TransitionOnDone" enables them.
    button->SetEnabled(!isTransitioning);
  }
  if (!isTransitioning) TransitionOnDone();
}

void scr_screenCategorySelection::CollectButtons() {
  if (const kc::SceneObject* board = currentBackground.Get()) {
    if (const scr_DeckBoard* pages = board->GetComponent<scr_DeckBoard>()) {
      // Every page's tiles, those of the pages not shown too (their objects are
      // inactive, so a search of the board's children would miss them); the page
      // buttons turn pages and are no categories.
      for (const kc::Ref<kc::SceneObject>& tile : pages->Tiles())
        if (kc::SceneObject* made = tile.Get())
          if (scr_button* button = made->GetComponent<scr_button>()) instancedButtons.emplace_back(button);
    } else {
      for (scr_button* button : board->GetComponentsInChildren<scr_button>()) instancedButtons.emplace_back(button);
    }
  }
}

void scr_screenCategorySelection::BuildBoard() {
  const kc::SceneObject* board = background.Get();
  if (!board) {
    GetEngine().GetLog().Error("scr_screenCategorySelection on \"" + GetObject().Name() +
                               "\" has no background; the screen shows no categories");
    return;
  }
  kc::SceneObject& clone = GetEngine().GetScene().Instantiate(*board, {0, 0, 0});
  clone.SetParent(&GetObject(), true);  // goes with the screen
  currentBackground = &clone;
}

void scr_screenCategorySelection::FindOrMakeSettingsButton() {
  kc::Engine& engine = GetEngine();
  currentSettings = engine.GetScene().FindComponent<scr_SettingsButton>();
  if (currentSettings) return;
  const scr_SettingsButton* buttonTemplate = settingsButton.Get();
  if (!buttonTemplate) return;
  scr_SettingsButton* made = engine.GetScene().Instantiate(*buttonTemplate, {0, 0, kSettingsZ});
  currentSettings = made;
  kc::SceneObject& object = made->GetObject();
  // Under the camera it follows every camera move and outlives every screen; the
  // anchor keeps it in the corner when the screen changes.
  if (kc::Camera* camera = engine.MainCamera()) object.SetParent(&camera->GetObject(), true);
  scr_ScreenAnchor::Pin(object, AnchorPoint::UpperRight, {-kSettingsInset, -kSettingsInset},
                    scr_ScreenAnchor::kFingerMillimetres);
  object.SetLocalScale(kc::Vec3::Zero());
  engine.GetTweens().ScaleTo(object, {buttonSize, buttonSize, 1}, {.time = 0.4f, .ease = kc::Ease::OutBack});
}

void scr_screenCategorySelection::ReportButtonsWithoutDeck() const {
  for (const kc::Ref<scr_button>& button : instancedButtons)
    if (!DeckOf(*button))
      GetEngine().GetLog().Error("scr_screenCategorySelection: category button \"" + button->GetObject().Name() +
                                 "\" has no deck (a scr_levelButton with its level set); taps on it are ignored");
}

void scr_screenCategorySelection::DropInButtons() {
  kc::Tweens& tweens = GetEngine().GetTweens();
  for (std::size_t i = 0; i < instancedButtons.size(); ++i) {
    scr_button& button = *instancedButtons[i];
    button.SetEnabled(false);
    kc::SceneObject& object = button.GetObject();
    object.SetLocalScale(kc::Vec3::Zero());
    const float delay = kDropInDelay + kDropInStagger * static_cast<float>(i);
    // Up narrow first, then springing out square: two landings per button.
    tweens.ScaleTo(object, {cardSize - 0.2f, cardSize, 1},
                   {.time = kDropInTime, .delay = delay, .ease = kc::Ease::OutBack, .onStart = "PlayResizeSFX",
                    .startTarget = Self()});
    tweens.ScaleTo(object, {cardSize, cardSize, 1},
                   {.time = kDropInTime, .delay = delay + kSpringOutAfter, .ease = kc::Ease::OutBack,
                    .onStart = "PlayResizeSFX", .startTarget = Self()});
  }
}

void scr_screenCategorySelection::PlayResizeSFX() {
  if (SoundOn()) SoundHelper::PlaySound(GetEngine(), sfxBoxLand, kLandVolume, landPitch);
  // Rises even in silence, so switching sound on mid-way keeps the scale going.
  landPitch *= kLandPitchStep;
}

void scr_screenCategorySelection::PlayLandSFX() {
  if (SoundOn()) SoundHelper::PlaySound(GetEngine(), sfxResize, kResizeVolume, resizePitch);
  resizePitch += kResizePitchStep;
}

void scr_screenCategorySelection::TransitionOnDone() {
  isTransitioning = false;
  for (std::size_t i = 0; i < instancedButtons.size(); ++i) {
    scr_button* button = instancedButtons[i].Get();
    if (!button) continue;
    button->SetEnabled(true);
    button->ButtonPressedEvent.Subscribe(*this, &scr_screenCategorySelection::ButtonPressed);
    button->data = static_cast<int>(i) + 1;
  }
}

void scr_screenCategorySelection::UpdateState() {
  if (selectedGame || isTransitioning || instancedButtons.empty()) return;
  timer += GetEngine().GetTime().deltaTime;
  if (timer <= kSqueezeEvery) return;
  const int index = NextSqueezeIndex();
  // A tile on another page of the board keeps still (and quiet) this time round.
  if (scr_button* button = instancedButtons[static_cast<std::size_t>(index)].Get())
    if (button->GetObject().ActiveInHierarchy()) Squeeze(*button);
  preIndex = index;
  timer = 0;
}

int scr_screenCategorySelection::NextSqueezeIndex() const {
  const int count = static_cast<int>(instancedButtons.size());
  // Drawing for another button than the last one could never end here.
  if (count < 2) return 0;
  int index = preIndex;
  while (index == preIndex) index = GetEngine().Random().Range(0, count);
  return index;
}

void scr_screenCategorySelection::Squeeze(scr_button& button) {
  kc::Engine& engine = GetEngine();
  if (SoundOn())
    SoundHelper::PlaySound(engine, sfxSqueeze, kSqueezeVolume,
                           engine.Random().Range(kSqueezeLowestPitch, kSqueezeHighestPitch));
  kc::Tweens& tweens = engine.GetTweens();
  kc::SceneObject& object = button.GetObject();
  tweens.ScaleTo(object, {cardSize - 0.1f, cardSize + 0.05f, 1}, {.time = 0.25f, .ease = kc::Ease::OutBack});
  tweens.ScaleTo(object, {cardSize, cardSize, 1}, {.time = 0.24f, .delay = 0.15f, .ease = kc::Ease::OutBack});
}

const scr_level* scr_screenCategorySelection::DeckOf(const scr_button& button) {
  const scr_levelButton* category = button.GetObject().GetComponent<scr_levelButton>();
  return category ? category->level.Get() : nullptr;
}

void scr_screenCategorySelection::ButtonPressed(scr_button& source) {
  if (selectedGame) return;
  const scr_level* deck = DeckOf(source);
  if (!deck) return;  // reported when the board was built
  kc::Engine& engine = GetEngine();
  if (scr_SettingsButton* settings = currentSettings.Get()) settings->DisableButton();
  engine.Store().SetString(kSelectedDeckKey, deck->GetObject().Name());
  // A deck whose pictures and sounds are still on their way comes before the others.
  engine.GetAssets().ResourceReady(deck->GetObject().Name());
  // Decoded while the camera moves to the game area, so the first card waits for none.
  engine.PreparePictures(FirstCardPictures(*deck));
  selectedGame = true;
  if (kc::SceneObject* board = currentBackground.Get())
    if (auto* pages = board->GetComponent<scr_DeckBoard>()) pages->LockPaging();

  if (SoundOn()) SoundHelper::PlaySound(engine, sfxStartGame, kStartGameVolume);
  // A deck without a spoken name was logged once when its tile was made.
  if (const kc::ClipPtr& name = source.GetObject().GetComponent<scr_levelButton>()->clip; VoiceOn() && name)
    SoundHelper::PlaySound(engine, name, 1, 1, kCategoryNameDelay);
  if (scr_musicHandler* music = musicManager.Get()) music->PlayIngameMusic(kIngameMusicDelay);

  for (const kc::Ref<scr_button>& ref : instancedButtons) {
    scr_button* button = ref.Get();
    if (!button) continue;
    engine.GetTweens().StopAll(button->GetObject());
    if (button == &source)
      FlyOut(*button);
    else
      ShrinkAway(*button);
    button->SetEnabled(false);
  }

  // A scene without a camera has no game area to go to, so the screen then stays.
  if (kc::Camera* camera = engine.MainCamera())
    engine.GetTweens().MoveTo(camera->GetObject(), kc::Axis::Y, kGameAreaY,
                              {.time = 1, .delay = kCameraDelay, .ease = kc::Ease::OutSine,
                               .onComplete = "MovedCamera", .completeTarget = Self()});
}

void scr_screenCategorySelection::FlyOut(scr_button& chosen) {
  kc::Tweens& tweens = GetEngine().GetTweens();
  kc::SceneObject& object = chosen.GetObject();
  const kc::Vec3 at = object.Position();
  object.SetPosition({at.x, at.y, kChosenZ});
  tweens.MoveTo(object, {0, 0, kChosenZ}, {.time = 1, .ease = kc::Ease::OutSine});
  tweens.MoveTo(object, {kOffToTheRightX, 0, kChosenZ}, {.time = 0.5f, .delay = 1.75f, .ease = kc::Ease::OutSine});
  tweens.ScaleTo(object, kc::Vec3::One(), {.time = 1, .ease = kc::Ease::OutSine});
}

void scr_screenCategorySelection::ShrinkAway(scr_button& other) {
  kc::Engine& engine = GetEngine();
  engine.GetTweens().ScaleTo(other.GetObject(), kc::Vec3::Zero(),
                             {.time = 0.4f, .delay = engine.Random().Range(0.0f, kShrinkLongestDelay),
                              .ease = kc::Ease::InBack});
}

void scr_screenCategorySelection::MovedCamera() {
  if (scr_SettingsButton* settings = currentSettings.Get()) settings->ActivateButton();
  haveStarted = true;
}

int scr_screenCategorySelection::CheckTransitions() { return haveStarted ? SCREEN_GAME : id; }

void scr_screenCategorySelection::Exit() { GetEngine().GetScene().Destroy(GetObject()); }

bool scr_screenCategorySelection::SoundOn() const { return scr_settings::Instance(GetEngine()).GetSound(); }

bool scr_screenCategorySelection::VoiceOn() const { return scr_settings::Instance(GetEngine()).GetVoice(); }

kc::Ref<kc::SceneObject> scr_screenCategorySelection::Self() const {
  return kc::Ref<kc::SceneObject>(&GetObject());
}
