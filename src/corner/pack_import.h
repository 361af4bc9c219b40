#pragma once
// A deck added from a pack (the file kidcards-deck export writes, or the corner's
// "Share"), with every check the deck tool's import-pack makes: the pack's entries,
// sizes and names (UnpackDeck), a deck.json that is a deck, a name no built-in deck
// has, and a deck the game can play. All or nothing: a refused pack leaves no
// folder behind. Where the deck's own name is taken (or not a name an own deck may
// have), the deck gets the first free one made from it ("pets-2").
#include <string>
#include <vector>

namespace kc::corner {

struct PackImport {
  bool ok = false;
  std::string name;                   // the added deck's folder name
  std::vector<std::string> problems;  // why it was refused, naming the pack and the entry or field
};

PackImport ImportPack(const std::string& dataDir, const std::string& assetsDir, const std::string& packFile);

}  // namespace kc::corner
