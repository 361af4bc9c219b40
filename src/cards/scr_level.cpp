/*
 * Implements the editing of a deck's cards and registers the card list as an authored field. New
 * cards go to the end, so existing indices stay valid. Each operation that takes an index finds
 * its card through EntryAt, which throws before anything is changed; the question operations then
 * pass the question index on to that card.
 */
#include "cards/scr_level.h"

#include <stdexcept>
#include <utility>

KC_DEFINE_COMPONENT(scr_level)

void scr_level::Describe(kc::TypeBuilder<scr_level>& t) { t.Field("entries", &scr_level::entries); }

void scr_level::AddNewEntry() {
  LevelEntry entry;
  entry.Initialize();
  entries.push_back(std::move(entry));
}

void scr_level::AddSpriteToEntry(int index, kc::SpritePtr sprite) { EntryAt(index).sprite = std::move(sprite); }

void scr_level::AddCardNameToEntry(int index, const std::string& cardName) { EntryAt(index).cardName = cardName; }

void scr_level::SetQuestion(int levelIndex, int questionIndex, const std::string& to) {
  EntryAt(levelIndex).SetQuestion(questionIndex, to);
}

void scr_level::SetVoice(int levelIndex, int questionIndex, kc::ClipPtr to) {
  EntryAt(levelIndex).SetVoice(questionIndex, std::move(to));
}

void scr_level::SetAnswer(int levelIndex, int questionIndex, kc::ClipPtr to) {
  EntryAt(levelIndex).SetAnswer(questionIndex, std::move(to));
}

void scr_level::RemoveQuestion(int levelIndex, int questionIndex) {
  EntryAt(levelIndex).RemoveQuestion(questionIndex);
}

LevelEntry& scr_level::EntryAt(int index) {
  // With three cards, 0 to 2 pass while -1 and 3 throw.
  if (index < 0 || index >= EntrySize())
    throw std::out_of_range("card " + std::to_string(index) + " of a deck of " + std::to_string(entries.size()) +
                            " card(s)");
  return entries[static_cast<std::size_t>(index)];
}
