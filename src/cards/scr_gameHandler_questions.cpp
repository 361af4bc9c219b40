// The spoken side of scr_gameHandler: the question spoken by itself shortly after
// a card has arrived, the card tap (the name and the answer, or a count), the
// question label tap, the card's lock while an answer or a count runs, and
// silencing every voice. All spoken clips play through the one voice player.
#include <algorithm>
#include <vector>

#include "cards/Question.h"
#include "cards/playable_cards.h"
#include "cards/scr_countdown.h"
#include "cards/scr_gameHandler.h"
#include "platform/audio/audio_player.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/hit_area.h"
#include "platform/render/text_label.h"
#include "ui/scr_Message.h"

void scr_gameHandler::Update() {
  // Either flag ends the timer for the current card; only the next arrival arms it.
  if (havePlayedQuestion || havePlayedAnswer) return;
  questionDelay -= GetEngine().GetTime().deltaTime;
  if (questionDelay <= 0) {
    PlayQuestion();
    havePlayedQuestion = true;
  }
}

void scr_gameHandler::PlayQuestion() {
  const Question* question = CurrentQuestion();
  kc::AudioPlayer* voice = voiceSource.Get();
  if (!question || !question->voice || !voice || !VoiceOn()) return;
  voice->Stop();
  voice->SetClip(question->voice);
  voice->Play();
}

void scr_gameHandler::CardPressed(scr_button& /*source*/) { CardPressed(); }

void scr_gameHandler::CardPressed() {
  if (returningHome) return;
  const LevelEntry* card = Card();
  const Question* question = CurrentQuestion();
  kc::SceneObject* cardObject = currentCard.Get();
  if (!card || !question || !cardObject) return;
  kc::AudioPlayer* voice = voiceSource.Get();
  if (voice && voice->IsPlaying()) voice->Stop();
  if (auto* face = cardObject->GetComponentInChildren<kc::TextLabel>()) face->SetText(card->FaceName());

  if (card->useCountdown) {
    StartCount(*card, *question);
  } else {
    kc::ClipPtr clip = question->answer;
    if (card->reverseCard) {
      clip = isComingFromQuestionButtonPressed ? question->answer : question->voice;
      isComingFromQuestionButtonPressed = false;
    }
    if (clip && voice && VoiceOn()) {
      voice->SetClip(clip);
      voice->Play();
    }
    // Locked for the clip's length even when the voice switch keeps it silent, so
    // the card behaves the same either way.
    if (clip) LockCardFor(clip->Length());
  }
  havePlayedAnswer = true;
}

// Counting is spoken whatever the voice switch says: the numbers are the game.
void scr_gameHandler::StartCount(const LevelEntry& card, const Question& question) {
  const scr_countdown* counterTemplate = counter.Get();
  kc::AudioPlayer* voice = voiceSource.Get();
  if (!counterTemplate || !voice) return;
  scr_countdown* count = GetEngine().GetScene().Instantiate(*counterTemplate, kc::Vec3::Zero());
  if (!count) return;
  countdownObject = count;

  std::vector<kc::SceneObject*> positions;
  if (const kc::SceneObject* things = countingObject.Get()) positions = MarkerPositions(*things);
  // A layout with more things than the counter has numbers counts to its last number.
  const auto countTo = static_cast<std::size_t>(CountTo(card, NumberClips()));
  positions.resize(std::min(positions.size(), countTo));

  count->Initialize(positions, *voice, question.answer, card.specialCountOne);
  LockCardFor(count->GetTotalTime());
}

// Every lock sends its own unlock, which is never cancelled: it frees whatever card
// is current when it comes, which is harmless for a card that was never locked.
void scr_gameHandler::LockCardFor(float seconds) {
  SetCardHitAreaEnabled(false);
  GetObject().AddComponent<scr_Message>()->Init(Self(), "EnableCardButton", seconds);
}

void scr_gameHandler::EnableCardButton() { SetCardHitAreaEnabled(true); }

void scr_gameHandler::QuestionButtonPressed(scr_button& /*source*/) {
  if (returningHome) return;
  isComingFromQuestionButtonPressed = false;
  const LevelEntry* card = Card();
  const Question* question = CurrentQuestion();
  if (!card || !question) return;
  if (card->reverseCard) {
    isComingFromQuestionButtonPressed = true;
    if (kc::TextLabel* label = questionText.Get()) label->SetText(question->question);
    CardPressed();
    return;
  }
  if (kc::AudioPlayer* voice = voiceSource.Get(); voice && voice->IsPlaying()) voice->Stop();
  StopCounter();
  PlayQuestion();
}

void scr_gameHandler::StopAllVoices() {
  havePlayedAnswer = true;
  havePlayedQuestion = true;
  if (kc::AudioPlayer* voice = voiceSource.Get()) voice->Stop();
  StopCounter();
}

void scr_gameHandler::PressedSettings(scr_SettingsButton& /*obj*/) { StopAllVoices(); }

// Forgotten once stopped: a counter is stopped at most once, even when two stops
// come in the same frame, before its destruction has taken effect.
void scr_gameHandler::StopCounter() {
  if (scr_countdown* count = countdownObject.Get()) count->Stop();
  countdownObject.Reset();
}
