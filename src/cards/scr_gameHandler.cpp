// The cards and the paging of scr_gameHandler: loading the deck, building a card,
// the page turn and its arrival, and the exit animation on the way home.
#include "cards/scr_gameHandler.h"

#include "cards/selected_deck_key.h"

#include <string>

#include <nlohmann/json.hpp>

#include "audio/SoundHelper.h"
#include "cards/playable_cards.h"
#include "cards/scr_countdown.h"
#include "cards/scr_level.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio_player.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/hit_area.h"
#include "platform/render/sprite_view.h"
#include "platform/render/text_label.h"
#include "platform/store/stored_settings.h"
#include "platform/tween/tweens.h"
#include "screens/scr_screenGame.h"
#include "settings/scr_SettingsButton.h"
#include "settings/scr_settings.h"
#include "ui/anchor_point.h"
#include "ui/scr_FadeGroup.h"
#include "ui/scr_ScreenPositions.h"
#include "ui/scr_button.h"

KC_DEFINE_COMPONENT(scr_gameHandler)

namespace {
// Stands in for whichever text a card keeps back on arrival: the name of a normal card, the
// question of a reverse card.
const char* const kHidden = "???";

// Cards travel along this line; they start and end this far beyond a screen edge.
constexpr float kCardY = -12;
constexpr float kBeyondEdge = 5;
constexpr float kSlideTime = 0.5f;
// With calmer motion the cards stay in place: in a page turn the leaving card
// fades out, then the new one fades in, within the slide's time.
constexpr float kCalmFade = kSlideTime / 2;
// The card's tappable box and where the picture sits, in the card's own units.
// The strip of the card behind the question label is the label's to take taps.
const kc::Vec3 kCardHitCenter{0, 3.2f, 0};
// Around its centre at y 3.2 the box runs from 0.35 to 6.05, so the card's lowest part takes no
// taps.
const kc::Vec3 kCardHitSize{4, 5.7f, 1};
const kc::Vec3 kPictureAt{0, 3.66f, 0};
constexpr float kCardPressScale = 1.01f;

constexpr float kFlipVolume = 0.3f;
constexpr float kFlipPitchLow = 0.9f;
constexpr float kFlipPitchHigh = 1.1f;
constexpr float kFlipDelay = 0.2f;
constexpr float kClickVolume = 0.5f;

constexpr float kPopTime = 0.3f;
constexpr float kPopOvershoot = 0.1f;
const kc::Vec3 kQuestionBackgroundShown{1.1f, 1, 1};
constexpr float kQuestionDelay = 0.35f;

// The exit: the buttons and the label drop below the bottom edge, the label last.
constexpr float kDropBelow = 5;
constexpr float kDropTime = 0.7f;
// Makes the label finish last, at 0.2 + 0.7 = 0.9 s, which is why its tween carries the message
// that ends the exit.
constexpr float kLabelDropDelay = 0.2f;

// Stored names come from elsewhere; quoted as JSON they cannot break the log line.
std::string QuotedText(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Accepts a reference whose button is gone, so callers can switch buttons on and off without
// checking each one.
void Enable(const kc::Ref<scr_button>& button, bool enabled) {
  if (scr_button* b = button.Get()) b->SetEnabled(enabled);
}

kc::SceneObject* ObjectOf(const kc::Ref<scr_button>& button) {
  scr_button* b = button.Get();
  return b ? &b->GetObject() : nullptr;
}

kc::SceneObject* ObjectOf(const kc::Ref<kc::TextLabel>& label) {
  kc::TextLabel* l = label.Get();
  return l ? &l->GetObject() : nullptr;
}

scr_FadeGroup& FadeOf(kc::SceneObject& object) {
  scr_FadeGroup* fade = object.GetComponent<scr_FadeGroup>();
  return fade ? *fade : *object.AddComponent<scr_FadeGroup>();
}
}  // namespace

void scr_gameHandler::Describe(kc::TypeBuilder<scr_gameHandler>& t) {
  // The five live objects of the game screen are set after cloning, not authored.
  t.Field("emptyCard", &scr_gameHandler::emptyCard);
  t.Field("counter", &scr_gameHandler::counter);
  t.Field("emptySprite", &scr_gameHandler::emptySprite);
  t.Field("shuffleOnUp", &scr_gameHandler::shuffleOnUp);
  t.Field("shuffleOnDown", &scr_gameHandler::shuffleOnDown);
  t.Field("shuffleOffUp", &scr_gameHandler::shuffleOffUp);
  t.Field("sfxFlip", &scr_gameHandler::sfxFlip);
  t.Field("sfxClick", &scr_gameHandler::sfxClick);
  t.Field("sfxShuffleOn", &scr_gameHandler::sfxShuffleOn);
  t.Field("sfxShuffleOff", &scr_gameHandler::sfxShuffleOff);
  // The tweens send these messages by name: the strings here must match the onComplete strings in
  // SetUpCard and TransitionOff, or a page turn or the exit would never finish.
  t.Message("MovedInCard", &scr_gameHandler::MovedInCard);
  t.Message("TransitionOffDone", &scr_gameHandler::TransitionOffDone);
  t.Message("EnableCardButton", &scr_gameHandler::EnableCardButton);
}

void scr_gameHandler::Initialize(scr_screenGame& theGameScreen) {
  gameScreen = &theGameScreen;
  SubscribeButtons();
  // The result is acted on only at the end, so the subscriptions and the voice player are in place
  // on both paths.
  const bool playable = LoadDeck();
  kc::AudioPlayer* voice = GetObject().AddComponent<kc::AudioPlayer>();
  voice->role = kc::AudioPlayer::kSpeechRole;  // the music steps back while a card speaks
  voiceSource = voice;

  if (scr_SettingsButton* settings = GetEngine().GetScene().FindComponent<scr_SettingsButton>()) {
    settingsButton = settings;
    settings->settingsPressed.Subscribe(*this, &scr_gameHandler::PressedSettings);
  }
  if (kc::SceneObject* background = textBackground.Get()) {
    // The button sits on the root above the background, not on the background itself.
    questionButton = background->Root()->GetComponent<scr_button>();
    if (scr_button* b = questionButton.Get())
      b->ButtonPressedEvent.Subscribe(*this, &scr_gameHandler::QuestionButtonPressed);
  }

  if (!playable) {
    // An empty game would leave the child with nothing to tap but home: go there
    // at once, the way a home press does, so the screen ends as after any visit.
    theGameScreen.GoHome();
    return;
  }
  // The first card comes in like any page turn forwards, from the right, with nothing leaving.
  levelEntryIndex = 0;
  currentDirection = Direction::FORWARDS;
  SetUpCard();
}

void scr_gameHandler::SubscribeButtons() {
  if (scr_button* next = btnNext.Get()) {
    next->ButtonPressedEvent.Subscribe(*this, &scr_gameHandler::NextPressed);
    next->ButtonDownEvent.Subscribe(*this, &scr_gameHandler::ButtonDown);
  }
  if (scr_button* previous = btnPrevious.Get()) {
    previous->ButtonPressedEvent.Subscribe(*this, &scr_gameHandler::PreviousPressed);
    previous->ButtonDownEvent.Subscribe(*this, &scr_gameHandler::ButtonDown);
  }
  if (scr_button* shuffle = btnShuffle.Get())
    shuffle->ButtonPressedEvent.Subscribe(*this, &scr_gameHandler::ShufflePressed);
}

bool scr_gameHandler::LoadDeck() {
  kc::Engine& engine = GetEngine();
  kc::Log& log = engine.GetLog();
  const std::string name = engine.Store().GetString(kSelectedDeckKey, "");
  if (name.empty()) {
    log.Error(std::string("scr_gameHandler: no deck has been chosen (nothing is stored under \"") + kSelectedDeckKey +
              "\"); back to the category board");
    return false;
  }
  currentLevel = engine.GetAssets().LoadResource<scr_level>(name);
  if (!currentLevel) {
    log.Error("scr_gameHandler: there is no deck named " + QuotedText(name) +
              " among the built-in decks or the own decks; back to the category board");
    return false;
  }
  const std::string file = engine.GetAssets().ResourceFile(name);
  if (!currentLevel->problemsReported) {
    for (const DeckProblem& problem : CheckDeck(*currentLevel, file, NumberClips()))
      log.Write(problem.level, problem.text);
    currentLevel->problemsReported = true;
  }
  entries = PlayableCards();
  if (entries.empty()) {
    log.Error(file + ": nothing of the deck can be played; back to the category board");
    return false;
  }
  return true;
}

// Broken cards are left out of the play order itself, so wrap-around, shuffle and
// its visited bookkeeping all work on the cards a child can actually see.
std::vector<const LevelEntry*> scr_gameHandler::PlayableCards() const {
  std::vector<const LevelEntry*> playable;
  if (const scr_level* deck = currentLevel.Get()) {
    const int numberClips = NumberClips();
    // The pointers lead into the deck's own vector, so that vector must not grow, shrink or be
    // reordered while entries is in use.
    for (const LevelEntry& card : deck->entries)
      if (CardIsPlayable(card, numberClips)) playable.push_back(&card);
  }
  return playable;
}

int scr_gameHandler::NumberClips() const {
  const scr_countdown* counterTemplate = counter.Get();
  // Without a counter template the count is 0, which makes every counting card unplayable and
  // leaves the others as they are.
  return counterTemplate ? static_cast<int>(counterTemplate->countdownClips.size()) : 0;
}

const LevelEntry* scr_gameHandler::Card() const {
  // Guards both ends, so an empty play order gives null instead of reading past the vector.
  if (levelEntryIndex < 0 || levelEntryIndex >= static_cast<int>(entries.size())) return nullptr;
  return entries[static_cast<std::size_t>(levelEntryIndex)];
}

const Question* scr_gameHandler::CurrentQuestion() const {
  const LevelEntry* card = Card();
  return card && !card->questions.empty() ? &card->questions.front() : nullptr;
}

void scr_gameHandler::SetUpCard() {
  if (returningHome) return;
  const LevelEntry* card = Card();
  if (!card || !emptyCard) return;
  cardIn = false;
  if (kc::AudioPlayer* voice = voiceSource.Get()) voice->Stop();
  StopCounter();
  if (kc::SceneObject* leaving = currentCard.Get())
    if (auto* button = leaving->GetComponent<scr_button>()) button->SetEnabled(false);
  previousCard = currentCard;

  const kc::Ref<scr_button>& pressed = currentDirection == Direction::BACKWARDS ? btnPrevious : btnNext;
  if (scr_button* b = pressed.Get()) b->ShowDownSprite();
  Enable(questionButton, false);
  Enable(btnNext, false);
  Enable(btnPrevious, false);

  kc::Engine& engine = GetEngine();
  const float startX = currentDirection == Direction::FORWARDS
                           ? scr_ScreenPositions::GetPosition(engine, AnchorPoint::MiddleRight).x + kBeyondEdge
                           : scr_ScreenPositions::GetPosition(engine, AnchorPoint::MiddleLeft).x - kBeyondEdge;
  kc::SceneObject* built = BuildCard(*card, startX);
  currentCard = built;

  kc::Tweens& tweens = engine.GetTweens();
  tweens.MoveTo(*built, kc::Axis::X, 0,
                {.time = kSlideTime, .ease = kc::Ease::OutSine, .onComplete = "MovedInCard", .completeTarget = Self()});
  if (SoundOn())
    SoundHelper::PlaySound(engine, sfxFlip, kFlipVolume, engine.Random().Range(kFlipPitchLow, kFlipPitchHigh),
                           kFlipDelay);
  kc::SceneObject* leaving = previousCard.Get();
  if (tweens.Calm()) {
    // The new card is in place at once (its tween still ends the turn).
    if (leaving) FadeOf(*leaving).FadeOut(kCalmFade);
    FadeOf(*built).FadeIn(kCalmFade, leaving ? kCalmFade : 0);
  } else if (leaving) {
    // The leaving card goes out by the opposite edge.
    tweens.MoveTo(*leaving, kc::Axis::X, -startX, {.time = kSlideTime, .ease = kc::Ease::InSine});
  }
}

// Clones the empty card at startX and dresses it from the entry: text, tap box, button, tint,
// picture and, for a counting card, its things. The entry is only read, so the deck stays as
// loaded.
kc::SceneObject* scr_gameHandler::BuildCard(const LevelEntry& card, float startX) {
  kc::Scene& scene = GetEngine().GetScene();
  kc::SceneObject& built = scene.Instantiate(*emptyCard, {startX, kCardY, 0});

  if (auto* face = built.GetComponentInChildren<kc::TextLabel>())
    face->SetText(card.reverseCard ? card.FaceName() : kHidden);

  auto* hitArea = built.AddComponent<kc::BoxHitArea>();
  hitArea->SetCenter(kCardHitCenter);
  hitArea->SetSize(kCardHitSize);
  auto* button = built.AddComponent<scr_button>();
  button->targetScale = kCardPressScale;
  FitCard(built);
  button->ButtonPressedEvent.Subscribe(*this, &scr_gameHandler::CardPressed);

  if (kc::SceneObject* background = built.FindChild("bg"))
    if (auto* view = background->GetComponent<kc::SpriteView>()) view->SetColor(card.backgroundColor);

  if (const kc::SpriteView* holder = emptySprite.Get()) {
    if (kc::SpriteView* picture = scene.Instantiate(*holder, kc::Vec3::Zero())) {
      picture->SetSprite(card.sprite);
      picture->GetObject().SetParent(&built, true);
      // Set after the parenting, because a local position is relative to the parent: before it,
      // this would be a place in the world.
      picture->GetObject().SetLocalPosition(kPictureAt);
    }
  }

  if (card.useCountdown) {
    if (const kc::SceneObject* layout = card.countObject.Get()) {
      // A clone, so the deck's layout is untouched. As a child of the card it slides along with
      // it, and countingObject remembers it.
      kc::SceneObject& things = scene.Instantiate(*layout, kc::Vec3::Zero());
      things.SetParent(&built, true);
      things.SetLocalPosition(kc::Vec3::Zero());
      countingObject = &things;
    }
  }
  return &built;
}

// Ends the page turn: removes the old card, frees the buttons, fills the question label and sets
// cardIn, which lets ChangeCard act again.
void scr_gameHandler::MovedInCard() {
  // A slide that ends after ReturnHome would otherwise switch the paging buttons back on.
  if (returningHome) return;
  // Both slides last kSlideTime, so the old card has reached the far edge by now.
  if (kc::SceneObject* leaving = previousCard.Get()) GetEngine().GetScene().Destroy(*leaving);
  Enable(questionButton, true);
  for (const kc::Ref<scr_button>* ref : {&btnNext, &btnPrevious}) {
    scr_button* button = ref->Get();
    if (!button) continue;
    button->SetEnabled(true);
    button->ShowUpSprite();
    // The game screen makes the buttons at zero scale, so only the first arrival
    // finds them there and pops them in.
    if (button->GetObject().LocalScale().x == 0) PopIn(*button);
  }

  const LevelEntry* card = Card();
  // May be null for a card without questions; the label then shows the hidden text, as it does for
  // a reverse card.
  const Question* question = CurrentQuestion();
  if (kc::TextLabel* label = questionText.Get(); label && card)
    label->SetText(card->reverseCard || !question ? kHidden : question->question);
  if (kc::SceneObject* background = textBackground.Get()) background->SetLocalScale(kQuestionBackgroundShown);

  // The delay and the two flags start over with each arrival, so nothing carries over from the
  // card before.
  questionDelay = kQuestionDelay;
  havePlayedQuestion = false;
  havePlayedAnswer = false;
  cardIn = true;
}

// A little past full size, then back: the second tween starts as the first ends.
void scr_gameHandler::PopIn(scr_button& button) {
  // With buttonSize 1 the button goes to 0.9 wide and 1.1 high between 0.3 and 0.6 s, then settles
  // at 1 by 1 between 0.6 and 0.9 s.
  kc::Tweens& tweens = GetEngine().GetTweens();
  kc::SceneObject& object = button.GetObject();
  tweens.ScaleTo(object, {buttonSize - kPopOvershoot, buttonSize + kPopOvershoot, 1},
                 {.time = kPopTime, .delay = kPopTime, .ease = kc::Ease::OutBack});
  tweens.ScaleTo(object, {buttonSize, buttonSize, 1}, {.time = kPopTime, .delay = 2 * kPopTime, .ease = kc::Ease::OutBack});
}

void scr_gameHandler::NextPressed(scr_button& /*source*/) { ChangeCard(Direction::FORWARDS); }

void scr_gameHandler::PreviousPressed(scr_button& /*source*/) { ChangeCard(Direction::BACKWARDS); }

void scr_gameHandler::ButtonDown(scr_button& source) {
  // Also ends a pop-in still running or waiting for its delay, so the button's own
  // press animation is not fought over.
  GetEngine().GetTweens().StopAll(source.GetObject());
  if (SoundOn()) SoundHelper::PlaySound(GetEngine(), sfxClick, kClickVolume);
}

// Moves the index one step with wrap-around and starts the turn. Presses made while a card is
// still sliding are dropped, not queued.
void scr_gameHandler::ChangeCard(Direction direction) {
  if (!cardIn) return;
  const int count = static_cast<int>(entries.size());
  levelEntryIndex += direction == Direction::FORWARDS ? 1 : -1;
  // With 5 cards, forwards from index 4 gives 5 and so 0; backwards from 0 gives -1 and so 4.
  if (levelEntryIndex >= count) {
    levelEntryIndex = 0;
  } else if (levelEntryIndex < 0) {
    levelEntryIndex = count - 1;
  }
  // Comes after the step and its wrap, so the index is already that of the card about to be shown.
  if (isShuffled) MarkTurnInShuffle();
  // SetUpCard takes the starting edge and the pressed button from this, so it is set first.
  currentDirection = direction;
  SetUpCard();
}

void scr_gameHandler::ReturnHome() {
  if (returningHome) return;
  // From here on SetUpCard and MovedInCard return at once, so no new card starts and a running
  // arrival changes nothing.
  returningHome = true;
  Enable(btnNext, false);
  Enable(btnPrevious, false);
  Enable(btnShuffle, false);
}

void scr_gameHandler::TransitionOff() {
  kc::Engine& engine = GetEngine();
  kc::Tweens& tweens = engine.GetTweens();
  kc::SceneObject* const next = ObjectOf(btnNext);
  kc::SceneObject* const previous = ObjectOf(btnPrevious);
  kc::SceneObject* const label = ObjectOf(questionText);
  // An arrival under way stops where it is; its "MovedInCard" never comes.
  for (kc::SceneObject* object : {currentCard.Get(), next, previous, label, previousCard.Get()})
    if (object) tweens.StopAll(*object);
  Enable(btnNext, false);
  Enable(btnPrevious, false);
  Enable(btnShuffle, false);

  const float left = scr_ScreenPositions::GetPosition(engine, AnchorPoint::MiddleLeft).x;
  const float bottom = scr_ScreenPositions::GetPosition(engine, AnchorPoint::DownCenter).y;
  // With calmer motion the cards and the buttons fade where they are, and the
  // label fades before its drop begins (which puts it below the screen at once).
  const bool calm = tweens.Calm();
  for (kc::SceneObject* card : {currentCard.Get(), previousCard.Get()}) {
    if (card && calm) FadeOf(*card).FadeOut(kCalmFade);
    if (card && !calm)
      tweens.MoveTo(*card, kc::Axis::X, left - kBeyondEdge, {.time = kSlideTime, .ease = kc::Ease::OutSine});
  }
  for (kc::SceneObject* button : {next, previous}) {
    if (button && calm) FadeOf(*button).FadeOut(kCalmFade);
    if (button && !calm)
      tweens.MoveTo(*button, kc::Axis::Y, bottom - kDropBelow, {.time = kDropTime, .ease = kc::Ease::InBack});
  }
  if (label) {
    if (calm) FadeOf(*label).FadeOut(kLabelDropDelay);
    tweens.MoveTo(*label, kc::Axis::Y, bottom - kDropBelow,
                  {.time = kDropTime, .delay = kLabelDropDelay, .ease = kc::Ease::InBack,
                   .onComplete = "TransitionOffDone", .completeTarget = Self()});
  }
}

void scr_gameHandler::TransitionOffDone() {
  // The pieces are destroyed before the screen is told to return to the menu. Any that have
  // already gone are passed over.
  kc::Scene& scene = GetEngine().GetScene();
  for (kc::SceneObject* object :
       {currentCard.Get(), ObjectOf(questionText), ObjectOf(btnNext), ObjectOf(btnPrevious), previousCard.Get()})
    if (object) scene.Destroy(*object);
  if (scr_screenGame* screen = gameScreen.Get()) screen->ReturnToMenu();
}

void scr_gameHandler::OnDestroy() {
  // The settings button was found in the scene, not made here, so it may outlive this handler; its
  // event must not go on calling a destroyed object.
  if (scr_SettingsButton* settings = settingsButton.Get())
    settings->settingsPressed.Unsubscribe(*this, &scr_gameHandler::PressedSettings);
}

// Switches the box that BuildCard added, not the card's scr_button, and reaches only the current
// card, never the one leaving.
void scr_gameHandler::SetCardHitAreaEnabled(bool enabled) {
  if (kc::SceneObject* card = currentCard.Get())
    if (auto* hitArea = card->GetComponent<kc::BoxHitArea>()) hitArea->SetEnabled(enabled);
}

// Asked at each use instead of being remembered, so a change in the settings counts from the next
// sound on.
bool scr_gameHandler::SoundOn() const { return scr_settings::Instance(GetEngine()).GetSound(); }

bool scr_gameHandler::VoiceOn() const { return scr_settings::Instance(GetEngine()).GetVoice(); }

kc::Ref<kc::SceneObject> scr_gameHandler::Self() const { return kc::Ref<kc::SceneObject>(&GetObject()); }
