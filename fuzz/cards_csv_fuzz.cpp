// Any bytes as a photo folder's cards.csv: every row comes back as a card or as
// one problem line that names its line, and nothing else happens.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "own_decks/cards_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kc::decks::CsvResult csv = kc::decks::ParseCardsCsv(std::string(reinterpret_cast<const char*>(data), size));
  for (const std::string& problem : csv.problems)
    if (problem.rfind("line ", 0) != 0 || problem.find('\n') != std::string::npos) std::abort();
  for (const kc::decks::CsvCard& card : csv.cards)
    if (card.file.empty() || card.line < 2) std::abort();
  return 0;
}
