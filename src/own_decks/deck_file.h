#pragma once
// Reading, making and changing an own deck's deck.json. The tool edits the JSON
// itself rather than a model of it, so whatever a parent wrote by hand (colours,
// reverse cards, counting cards) survives an added or removed card.
#include <string>

#include <nlohmann/json.hpp>

namespace kc::decks {

// A deck without cards: its root named `name`, a scr_level and a DeckCover with `title`.
nlohmann::json NewDeck(const std::string& name, const std::string& title);

bool ReadDeckFile(const std::string& path, nlohmann::json& deck, std::string& error);
// Written whole to a temporary file first, so a failure leaves the old file as it was.
bool WriteDeckFile(const std::string& path, const nlohmann::json& deck, std::string& error);

// The scr_level's cards and the DeckCover component; null when the file has none.
nlohmann::json* Cards(nlohmann::json& deck);
nlohmann::json* Cover(nlohmann::json& deck);

// A card's tint, from the soft colours of the built-in decks, by its place in the deck.
std::string CardColour(std::size_t index);

}  // namespace kc::decks
