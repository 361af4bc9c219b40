#pragma once
// The decks the category board offers: every template of the resource folder that
// carries a scr_level, in board order (by their cover's order, then by name), then
// the user's own decks of the data folder in the same order. A deck that cannot
// be played (no cards, or none with its picture and question) or whose title a
// tile cannot show gets no tile, with one line in the log saying why. A cover
// without a spoken name gets one from the offline voice (see GiveSpokenTitle).
#include <string>
#include <vector>

namespace kc {
class Engine;
}  // namespace kc

class scr_DeckCover;
class scr_level;

struct DeckListing {
  std::string name;                // the deck's plain name, as stored when it is picked
  scr_level* deck = nullptr;
  scr_DeckCover* cover = nullptr;  // null for a deck without one (it still plays)
};

std::vector<DeckListing> ListDecks(kc::Engine& engine);
