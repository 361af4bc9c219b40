#pragma once
// Checks an own deck's folder with the game's own loader and its check of playable
// cards (cards/playable_cards.h), so the tool reports exactly what the game would:
// every problem the loader meets reading the deck's files, then every problem play
// finds in its cards.
#include <string>
#include <vector>

namespace kc::decks {

struct CheckReport {
  std::vector<std::string> problems;  // one line each, naming the file and the field or the card
  bool usable = false;                // the game would play at least one card
  int cards = 0;
  int playable = 0;
};

// The deck `name` of `decksFolder` (its folder holds deck.json), with the game's
// assets (for the counter's number clips and the built-in deck names).
CheckReport CheckDeckFolder(const std::string& assetsDir, const std::string& decksFolder, const std::string& name);

}  // namespace kc::decks
