#pragma once
// A deck: the ordered cards of one category, carried by the root of a deck
// template in the resource folder (assets/decks/<name>.json, found by <name>).
// Play reads the cards; the editing operations are for the deck-authoring tool.
// Every index must address an existing card (and question); any other fails with
// std::out_of_range and leaves the deck as it was.
#include <string>
#include <vector>

#include "cards/LevelEntry.h"
#include "platform/core/component.h"
#include "platform/core/component_type.h"

class scr_level : public kc::Component {
  KC_COMPONENT(scr_level)
 public:
  static void Describe(kc::TypeBuilder<scr_level>& t);

  std::vector<LevelEntry> entries;

  int EntrySize() const { return static_cast<int>(entries.size()); }
  // Appends a card with the defaults and one empty question.
  void AddNewEntry();
  void AddSpriteToEntry(int index, kc::SpritePtr sprite);
  void AddCardNameToEntry(int index, const std::string& cardName);
  // These select the card by levelIndex and leave the rest to the card's own
  // operation of the same name.
  void SetQuestion(int levelIndex, int questionIndex, const std::string& to);
  void SetVoice(int levelIndex, int questionIndex, kc::ClipPtr to);
  void SetAnswer(int levelIndex, int questionIndex, kc::ClipPtr to);
  void RemoveQuestion(int levelIndex, int questionIndex);

  // Set by the card handler once it has logged the deck's problems. The deck
  // template lives for the whole run, so they are logged on the first visit only.
  bool problemsReported = false;

 private:
  LevelEntry& EntryAt(int index);
};
