#pragma once
// cards.csv beside the photos of a folder to import: one row a card, for anything
// the file names do not say. A header row names the columns, in any order:
//   file, name, question, answer clip, question clip
// Only "file" is needed; an empty cell keeps the default, except that a card's
// name may not be empty where the "name" column is given. UTF-8, commas between
// cells, cells with commas or quotes in double quotes ("" for a quote).
#include <optional>
#include <string>
#include <vector>

namespace kc::decks {

struct CsvCard {
  int line = 0;  // in the file, from 1
  std::string file, name, question, answerClip, questionClip;
};

struct CsvResult {
  std::vector<CsvCard> cards;
  std::vector<std::string> problems;  // "line 3: ...", without the file's name
};

CsvResult ParseCardsCsv(const std::string& text);

}  // namespace kc::decks
