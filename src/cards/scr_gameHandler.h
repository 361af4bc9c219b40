#pragma once
// Runs the cards of one visit to the game screen. The game screen clones the
// handler's template, hands it the next, previous and shuffle buttons and the
// question label it has made, and calls Initialize when its entrance is over.
// The handler then loads the chosen deck, keeps its own play order of the deck's
// cards, builds one card at a time, slides it in while the previous card slides
// out the other way, and pages both ways with wrap-around. Home slides everything
// away, removes what the handler owns (and the label and the next and previous
// buttons) and hands back to the game screen.
//
// The one component has three jobs, one file each: the cards and the paging
// (scr_gameHandler.cpp), the spoken questions, the taps and the counting
// (scr_gameHandler_questions.cpp), and shuffle mode (scr_gameHandler_shuffle.cpp).
//
// Bad decks do not stop play. The deck is checked when it is loaded and every
// problem goes to the debug log; only the cards play can show enter the play
// order, and a counting card counts only as far as the counter has number clips.
// When the stored name finds no deck, or no card can be shown, the error is logged
// and the game screen goes home as if home had been pressed.
//
// Named messages answered, all sent to the handler's own scene object:
// "MovedInCard" (a card has arrived), "TransitionOffDone" (the exit animation is
// over) and "EnableCardButton" (an answer or a count is over: the card may be
// tapped again).
#include <cstdint>
#include <optional>
#include <vector>

#include "cards/LevelEntry.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/ref.h"
#include "platform/render/sprite.h"

namespace kc {
class AudioPlayer;
class SceneObject;
class SpriteView;
class TextLabel;
}  // namespace kc

class scr_button;
class scr_countdown;
class scr_level;
class scr_screenGame;
class scr_SettingsButton;
struct Question;

class scr_gameHandler : public kc::Component {
  KC_COMPONENT(scr_gameHandler)
 public:
  enum class Direction : std::int32_t { FORWARDS = 0, BACKWARDS = 1 };

  static void Describe(kc::TypeBuilder<scr_gameHandler>& t);

  // Authored on the template.
  kc::Ref<kc::SceneObject> emptyCard;  // cloned for every card
  kc::Ref<scr_countdown> counter;      // cloned for every count
  kc::Ref<kc::SpriteView> emptySprite;  // the picture holder cloned into every card
  // Set by the game screen right after cloning: live objects the screen made.
  kc::Ref<kc::TextLabel> questionText;
  kc::Ref<kc::SceneObject> textBackground;  // the question label's first child
  kc::Ref<scr_button> btnNext;
  kc::Ref<scr_button> btnPrevious;
  kc::Ref<scr_button> btnShuffle;
  // Authored on the template.
  kc::SpritePtr shuffleOnUp;
  kc::SpritePtr shuffleOnDown;  // pressed, in both modes
  kc::SpritePtr shuffleOffUp;
  kc::ClipPtr sfxFlip;
  kc::ClipPtr sfxClick;
  kc::ClipPtr sfxShuffleOn;
  kc::ClipPtr sfxShuffleOff;

  // Once, when the game screen's entrance has ended: subscribes to the buttons,
  // loads and checks the chosen deck and shows its first card.
  void Initialize(scr_screenGame& theGameScreen);
  // One page turn; ignored until the current card has arrived.
  void ChangeCard(Direction direction);
  // Home: no more page turns, taps or shuffle presses.
  void ReturnHome();
  void StopAllVoices();
  // Slides the cards, the label and the next and previous buttons away (0.9 s),
  // destroys them and calls ReturnToMenu of the game screen.
  void TransitionOff();

  // Speaks the current card's question (voice switch on).
  void PlayQuestion();
  // Shuffles the play order, keeping the card on show where it is.
  void DoShuffle();
  // Whether every position of the shuffled order has been reached in this pass.
  bool VisitedAllCards() const;

  // Event handlers.
  void NextPressed(scr_button& source);
  void PreviousPressed(scr_button& source);
  void ButtonDown(scr_button& source);
  void CardPressed(scr_button& source);
  // The card tap itself; the question label of a reverse card starts it too.
  void CardPressed();
  void QuestionButtonPressed(scr_button& source);
  void ShufflePressed(scr_button& source);
  void PressedSettings(scr_SettingsButton& obj);

  // Named messages.
  void MovedInCard();
  void TransitionOffDone();
  void EnableCardButton();

  // Read-only views of the play state.
  const kc::Ref<kc::SceneObject>& CurrentCard() const { return currentCard; }
  const std::vector<const LevelEntry*>& PlayOrder() const { return entries; }
  int LevelEntryIndex() const { return levelEntryIndex; }
  bool IsShuffled() const { return isShuffled; }

  // The question timer.
  void Update() override;
  void OnDestroy() override;
  // The cards shrink or grow back to clear the corner buttons on the new screen.
  void OnScreenChanged() override;

 private:
  // Building a card and starting a page turn.
  void SetUpCard();
  kc::SceneObject* BuildCard(const LevelEntry& card, float startX);
  // The largest scale, at most 1, at which a card clears the home, settings and
  // shuffle buttons (on a narrow phone the corner buttons reach over the card's
  // top corners); the card shrinks about its foot, above the question label.
  float CardFit(const kc::SceneObject& card) const;
  void FitCard(kc::SceneObject& card) const;
  void PopIn(scr_button& button);
  void StopCounter();
  // Shuffle mode's part of a page turn: a reshuffle after a full pass, and the
  // position reached marked as visited.
  void MarkTurnInShuffle();
  // The count of a counting card: the counter, the card locked for its length.
  void StartCount(const LevelEntry& card, const Question& question);
  // Loading: the deck's playable cards in authored order, or a logged reason why
  // there are none.
  bool LoadDeck();
  std::vector<const LevelEntry*> PlayableCards() const;
  int NumberClips() const;
  void SubscribeButtons();
  // The card at levelEntryIndex and its first question; null while there is none.
  const LevelEntry* Card() const;
  const Question* CurrentQuestion() const;
  void LockCardFor(float seconds);
  void SetCardHitAreaEnabled(bool enabled);
  bool SoundOn() const;
  bool VoiceOn() const;
  kc::Ref<kc::SceneObject> Self() const;

  kc::Ref<kc::SceneObject> currentCard;   // on show, or arriving
  kc::Ref<kc::SceneObject> previousCard;  // leaving during a page turn
  int levelEntryIndex = 0;
  bool cardIn = false;  // the current card has arrived: page turns are allowed
  kc::Ref<scr_screenGame> gameScreen;
  kc::Ref<kc::AudioPlayer> voiceSource;  // every spoken clip of the cards plays here
  kc::Ref<scr_level> currentLevel;
  float buttonSize = 1.0f;  // resting scale of the next and previous buttons
  Direction currentDirection = Direction::FORWARDS;
  // The play order: the deck's playable cards, each once, authored or shuffled.
  std::vector<const LevelEntry*> entries;
  // One flag per position of the shuffled order; absent until shuffle is first on.
  std::optional<std::vector<bool>> visitedCards;
  kc::Ref<kc::SceneObject> countingObject;  // the count-object clone of the latest counting card
  kc::Ref<scr_countdown> countdownObject;   // the latest counter; it removes itself when done
  kc::Ref<scr_button> questionButton;
  // Seconds left before the question is spoken by itself; counted in the game
  // clock's double precision so it runs out on the frame the clock says.
  double questionDelay = 999;
  bool havePlayedAnswer = false;
  bool havePlayedQuestion = false;
  bool isShuffled = false;
  bool returningHome = false;
  bool isComingFromQuestionButtonPressed = false;
  kc::Ref<scr_SettingsButton> settingsButton;  // the one PressedSettings listens to
};
