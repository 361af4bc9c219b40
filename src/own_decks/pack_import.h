#pragma once
// A deck added from a pack (the file `kidcards-deck export` or the corner's "Share"
// writes), for the deck tool's import-pack and the corner's "Add a deck from a file"
// alike: the pack's entries, sizes and names (UnpackDeck), a deck.json that is a
// deck, a name that is free and no built-in deck has, and a deck the game can play.
// All or nothing: the pack is unpacked in a work folder, moved into place whole, and
// taken back out (before anyone may read it) when the game cannot play it.
#include <string>
#include <vector>

#include "own_decks/deck_folder_check.h"

namespace kc::decks {

struct PackImportRequest {
  std::string dataDir, assetsDir, packFile;
  std::string name;  // the name asked for; "" for the pack's own
  // Where the name is taken (or not one an own deck may have): refused, or the
  // first free one made from it ("pets-2").
  bool firstFreeName = false;
};

struct PackImport {
  bool ok = false;
  std::string name;                   // the added deck's folder name
  std::vector<std::string> problems;  // why it was refused, naming the pack and the entry or field
  CheckReport report;                 // what the game says of the added deck
};

PackImport ImportPack(const PackImportRequest& request);

}  // namespace kc::decks
