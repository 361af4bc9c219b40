#pragma once
// Speaks a card's name or question with the voice built into the tool (flite's
// US English voice), for cards that come without a recording.
#include <string>

#include "own_decks/card_sound.h"

namespace kc::decks {

// Empty samples for text the voice cannot speak (no letters or digits).
Samples Speak(const std::string& text);

}  // namespace kc::decks
