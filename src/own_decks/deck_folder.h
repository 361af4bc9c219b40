#pragma once
// Where the user's own decks live and what they may be called. Each deck is a
// folder <data dir>/decks/<name>/ holding deck.json (the game's deck format, its
// paths relative to the folder) with its pictures/ and sounds/.
#include <string>
#include <vector>

namespace kc::decks {

inline constexpr const char* kDeckFileName = "deck.json";

std::string DecksFolder(const std::string& dataDir);
std::string DeckFolder(const std::string& dataDir, const std::string& name);

// Why `name` cannot name a new own deck ("" when it can): a name is lower-case
// letters, digits, '-' and '_', and no built-in deck of `assetsDir` has it (the
// game would find the built-in one by it, so the tool refuses it).
std::string NameProblem(const std::string& name, const std::string& assetsDir);

// A deck name made from a folder's or a title's name: "Our Dog" -> "our-dog".
std::string NameFrom(const std::string& text);

// A card's name from its picture's file name: "grandma_and_me.jpg" -> "grandma and me".
std::string CardNameFromFile(const std::string& fileName);

// The names of the own decks in the data folder, sorted.
std::vector<std::string> OwnDeckNames(const std::string& dataDir);

}  // namespace kc::decks
