/*
 * Describes a card's fields and edits its questions by index. The setters and RemoveQuestion go
 * through CheckedIndex, so a bad index throws before the list is changed.
 */
#include "cards/LevelEntry.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

void LevelEntry::Describe(kc::RecordBuilder<LevelEntry>& r) {
  r.Field("sprite", &LevelEntry::sprite);
  r.Field("cardName", &LevelEntry::cardName);
  r.Field("questions", &LevelEntry::questions);
  r.Field("backgroundColor", &LevelEntry::backgroundColor);
  r.Field("reverseCard", &LevelEntry::reverseCard);
  r.Field("useCountdown", &LevelEntry::useCountdown);
  r.Field("specialCountOne", &LevelEntry::specialCountOne);
  r.Field("countdownAmount", &LevelEntry::countdownAmount);
  r.Field("countObject", &LevelEntry::countObject);
  r.Field("isFoldedout", &LevelEntry::isFoldedout);
}

// Drops any questions already there and leaves one default question.
void LevelEntry::Initialize() { questions.assign(1, Question{}); }

void LevelEntry::SetQuestion(int index, const std::string& to) { questions[CheckedIndex(index)].question = to; }

void LevelEntry::SetVoice(int index, kc::ClipPtr to) { questions[CheckedIndex(index)].voice = std::move(to); }

void LevelEntry::SetAnswer(int index, kc::ClipPtr to) { questions[CheckedIndex(index)].answer = std::move(to); }

// Later questions move down by one, so indexes a caller holds past this one shift.
void LevelEntry::RemoveQuestion(int index) {
  questions.erase(questions.begin() + static_cast<std::ptrdiff_t>(CheckedIndex(index)));
}

std::size_t LevelEntry::CheckedIndex(int index) const {
  // With 2 questions, 0 and 1 pass while -1 and 2 throw; an empty list rejects every index.
  if (index < 0 || static_cast<std::size_t>(index) >= questions.size())
    throw std::out_of_range("question " + std::to_string(index) + " of card \"" + cardName + "\", which has " +
                            std::to_string(questions.size()) + " question(s)");
  return static_cast<std::size_t>(index);
}

std::string LevelEntry::FaceName() const {
  std::string name = cardName;
  // Works on the copy, so cardName keeps its slashes: "a/b" becomes two lines on a reverse card
  // and stays "a/b" otherwise.
  if (reverseCard) std::replace(name.begin(), name.end(), '/', '\n');
  return name;
}
