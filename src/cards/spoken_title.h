#pragma once
// A deck's spoken name when its cover has no clip (a deck made before the tool
// spoke new decks' titles, or whose clip is gone): the title said by the offline
// voice, where the build has one; otherwise nothing, and one line in the log.
#include <string>

class scr_DeckCover;

namespace kc {
class Engine;
}  // namespace kc

// Gives `cover` a clip when it has none; `deckFile` names the deck in the log.
void GiveSpokenTitle(kc::Engine& engine, scr_DeckCover& cover, const std::string& deckFile);
