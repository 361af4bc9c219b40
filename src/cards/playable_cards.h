#pragma once
// What play needs of a deck's cards, and the check that reports what a deck
// lacks. The card handler checks a deck once when it loads it, logs every
// problem, and then plays only the cards that CardIsPlayable lets through,
// counting each counting card only as far as CountTo.
//
// Errors are problems that keep a card (or the whole deck) out of play; warnings
// are gaps play gets over (a clip that is not there stays silent, a count stops
// at the last number clip).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cards/LevelEntry.h"
#include "cards/scr_level.h"
#include "platform/core/log.h"

namespace kc {
class SceneObject;
}

struct DeckProblem {
  kc::LogLevel level;  // Error or Warning
  // Names the file and, for a card, its index and name:
  // decks/animals.json: card 2 "Cow": has no question
  std::string text;
};

// The longest texts a card and a tile show whole (in characters, not bytes): the
// tool and the corner refuse longer ones, and a card carrying one is not played.
inline constexpr std::size_t kMaxCardNameChars = 40;
inline constexpr std::size_t kMaxQuestionChars = 120;
inline constexpr std::size_t kMaxTitleChars = 40;

// Why `text` cannot be shown in a field of at most `maxChars` characters, or "":
// "is not UTF-8 text", "holds a control character (such as a NUL byte or a line
// break)", "is 130 characters long; at most 120 fit". Linear in the text's length.
std::string TextProblem(std::string_view text, std::size_t maxChars);

// The marker positions of a count object or of its clone, in counting order:
// every object below the root that is active, and whose parents below the root
// are active too, depth first in hierarchy order. The root is never one, and its
// own active flag plays no part.
std::vector<kc::SceneObject*> MarkerPositions(const kc::SceneObject& countObject);

// The number of marker positions of the card's count object; 0 without one.
int CountPositions(const LevelEntry& card);

// How far a counting card counts: its positions, but no further than the counter
// has number clips. 0 for a card that does not count.
int CountTo(const LevelEntry& card, int numberClips);

// Whether play can show the card: it has a question and a picture, and a counting
// card has something to count, number clips to count with and an answer to end on.
bool CardIsPlayable(const LevelEntry& card, int numberClips);

// Every problem of the deck (a scr_level on its deck template): card by card in
// deck order, then those of the deck as a whole. `deckFile` is the file the deck
// came from ("decks/farm.json"); `numberClips` is how many spoken numbers the
// counter template has.
std::vector<DeckProblem> CheckDeck(const scr_level& deck, const std::string& deckFile, int numberClips);
