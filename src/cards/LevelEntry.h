#pragma once
// One card of a deck: its picture and name, its background tint, its questions,
// and for a counting card the template whose objects are the things to count.
// Play only reads cards; the editing operations are for the deck-authoring tool.
// Every index must address an existing question (0 <= index < count); any other
// fails with std::out_of_range and leaves the card as it was.
#include <cstddef>
#include <string>
#include <vector>

#include "cards/Question.h"
#include "platform/core/field_codec.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace kc {
class SceneObject;
}

struct LevelEntry {
  kc::SpritePtr sprite;
  // On the face of a reverse card each "/" starts a new line.
  std::string cardName;
  // Empty until Initialize: a card made by the constructor has no question yet.
  std::vector<Question> questions;
  kc::Color backgroundColor{0.8f, 0.8f, 0.8f, 1.0f};
  bool reverseCard = false;
  bool useCountdown = false;
  bool specialCountOne = false;
  // Kept for the authoring tool only: play counts the marker positions of
  // countObject, whatever this says.
  int countdownAmount = 0;
  kc::Ref<kc::SceneObject> countObject;
  bool isFoldedout = true;  // whether the authoring tool shows the card expanded

  static void Describe(kc::RecordBuilder<LevelEntry>& r);

  // The name as the card's face shows it, before and after a tap: on a reverse card
  // every "/" becomes a line break; any other card shows its name as stored.
  std::string FaceName() const;

  // Drops every question and leaves the card with one empty question.
  void Initialize();
  void SetQuestion(int index, const std::string& to);
  void SetVoice(int index, kc::ClipPtr to);
  void SetAnswer(int index, kc::ClipPtr to);
  // The later questions move up by one.
  void RemoveQuestion(int index);

  bool UseCountdown() const { return useCountdown; }
  int CountdownAmount() const { return countdownAmount; }
  kc::Ref<kc::SceneObject> GetCountobject() const { return countObject; }

  friend bool operator==(const LevelEntry&, const LevelEntry&) = default;

 private:
  // The index as a position in `questions`, or the out-of-range error.
  std::size_t CheckedIndex(int index) const;
};
