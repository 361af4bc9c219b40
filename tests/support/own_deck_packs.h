#pragma once
// Own decks and packs made on the spot for the tests of passing decks on: a deck
// with cards (each an 8 x 8 picture of two colours), and a zip written entry by
// entry, so a test can make any pack a stranger might hand over.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kc::test {

// A new own deck titled `title` in `dataDir`, with a card for each of `cards`;
// its folder name.
std::string MakeDeckWithCards(const std::string& dataDir, const std::string& assetsDir, const std::string& title,
                              const std::vector<std::string>& cards);

void WriteZip(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace kc::test
