#pragma once
// Reading, making and changing an own deck's deck.json. The tool edits the JSON
// itself rather than a model of it, so whatever a parent wrote by hand (colours,
// reverse cards, counting cards) survives an added or removed card.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/store/atomic_file.h"

namespace kc::decks {

// A deck without cards: its root named `name`, a scr_level and a scr_DeckCover with `title`.
nlohmann::json NewDeck(const std::string& name, const std::string& title);

// A deck of two thousand cards is well under a megabyte; one nested more than a
// few levels is none the tool made.
inline constexpr std::size_t kMaxDeckFileBytes = 8u << 20;
inline constexpr int kMaxDeckDepth = 64;

// False with `error` naming the file and what is wrong with it.
bool ReadDeckFile(const std::string& path, nlohmann::json& deck, std::string& error);
// Written whole to a temporary file of its own, synced, then renamed over the old one,
// so a failure or a crash at any moment leaves either the old file or the new one.
bool WriteDeckFile(const std::string& path, const nlohmann::json& deck, std::string& error,
                   const AtomicFileWriter& writer = AtomicFileWriter());

// The scr_level's cards and the scr_DeckCover component; null when the file has none.
nlohmann::json* Cards(nlohmann::json& deck);
nlohmann::json* Cover(nlohmann::json& deck);

// A card's tint, from the soft colours of the built-in decks, by its place in the deck.
std::string CardColour(std::size_t index);

}  // namespace kc::decks
