/*
 * Turns the text of a card table into cards and a list of problem lines. The text is checked as
 * UTF-8, split into rows of raw cells, and the first row then decides which field each cell
 * position fills in the rows below it. Text that is not UTF-8, an unclosed quote or a missing
 * "file" column ends the work with a single problem and no cards. Later faults cost at most their
 * own row, so one pass can report several of them.
 */
#include "own_decks/cards_csv.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

namespace kc::decks {

namespace {

// The lead byte tells how many continuation bytes (10xxxxxx) must follow: "é" is C3 A9, so C3 asks
// for one. C0, C1 and F5 upwards start no character and fall through to the last test.
bool IsUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    if (c >= 0xC2 && c <= 0xDF) extra = 1;
    else if (c >= 0xE0 && c <= 0xEF) extra = 2;
    else if (c >= 0xF0 && c <= 0xF4) extra = 3;
    else if (c >= 0x80) return false;
    // i + extra is the index of the character's last byte, so this keeps the loop below inside the
    // string: a lone C3 at the end gives 0 + 1 >= 1 and is refused.
    if (i + extra >= s.size() && extra > 0) return false;
    for (std::size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

std::string Trim(const std::string& s) {
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  const auto b = std::find_if(s.begin(), s.end(), notSpace);
  // base() points one past the last non-space character. In a blank cell b is the end and e the
  // beginning, so b < e fails and the result is empty.
  const auto e = std::find_if(s.rbegin(), s.rend(), notSpace).base();
  return b < e ? std::string(b, e) : std::string();
}

std::string LowerAscii(std::string s) {
  // The cast matters: tolower is undefined for a negative char, which a byte of a UTF-8 letter can
  // be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A cell as a problem line shows it: quoted, a line break in it written \n, and
// cut short, so the line stays one line.
std::string Shown(const std::string& cell) {
  constexpr std::size_t kShown = 60;
  const std::string shown = cell.size() > kShown ? cell.substr(0, kShown) + "..." : cell;
  // The cut counts bytes and may split a character; the replace handler turns the torn part into a
  // replacement mark, where the default one would throw.
  return nlohmann::json(shown).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

struct Row {
  int line = 0;
  std::vector<std::string> cells;
};

// Rows with the line each starts on; false (with `problem`) for an unclosed quote.
bool SplitRows(const std::string& text, std::vector<Row>& rows, std::string& problem) {
  Row row;
  std::string cell;
  // `any` records that the row had a quote or a comma, so a row of "" or a lone comma counts as a
  // row while a blank line does not.
  bool quoted = false, any = false;
  int line = 1;
  row.line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Tested before the closing quote, or the first half of a doubled one would end the cell: "a
      // ""b""" reads as a "b".
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        // A break inside quotes belongs to the cell but still counts, so later rows keep their
        // true line numbers.
        if (c == '\n') ++line;
        cell += c;
      }
      continue;
    }
    if (c == '"') {
      quoted = true;
      any = true;
    } else if (c == ',') {
      row.cells.push_back(cell);
      cell.clear();
      any = true;
    } else if (c == '\n' || c == '\r') {
      // The pair \r\n is one break; counting it twice would put every later line number off.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (any || !cell.empty()) {
        row.cells.push_back(cell);
        rows.push_back(row);
      }
      row = Row{};
      cell.clear();
      any = false;
      row.line = ++line;
    } else {
      cell += c;
    }
  }
  if (quoted) {
    // Names the line where the row starts, since an open quote swallows everything up to the end
    // of the text.
    problem = "line " + std::to_string(row.line) + ": a quote is not closed; end the cell with \"";
    return false;
  }
  // The last row may end without a line break.
  if (any || !cell.empty()) {
    row.cells.push_back(cell);
    rows.push_back(row);
  }
  return true;
}

}  // namespace

CsvResult ParseCardsCsv(const std::string& input) {
  CsvResult result;
  std::string text = input;
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // spreadsheets often start with a byte-order mark
  if (!IsUtf8(text)) {
    result.problems.push_back("line 1: the file is not UTF-8 text; save it from the spreadsheet as \"CSV UTF-8\"");
    return result;
  }
  std::vector<Row> rows;
  std::string problem;
  if (!SplitRows(text, rows, problem)) {
    result.problems.push_back(problem);
    return result;
  }
  if (rows.empty()) return result;

  enum Column { File, Name, QuestionText, AnswerClip, QuestionClip, Unused };
  // Indexed by cell position. When two headers name the same field, the later cell overwrites the
  // earlier one, even with an empty value.
  std::vector<Column> columns;
  for (const std::string& header : rows.front().cells) {
    const std::string h = LowerAscii(Trim(header));
    columns.push_back(h == "file" ? File : h == "name" ? Name : h == "question" ? QuestionText
                      : h == "answer clip" ? AnswerClip : h == "question clip" ? QuestionClip : Unused);
  }
  if (std::find(columns.begin(), columns.end(), File) == columns.end()) {
    result.problems.push_back("line 1: no \"file\" column; the first row names the columns, for example "
                              "file,name,question,answer clip,question clip");
    return result;
  }
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i] == Unused)
      result.problems.push_back("line 1: unknown column " + Shown(Trim(rows.front().cells[i])) +
                                "; the columns are file, name, question, answer clip, question clip");
  for (std::size_t r = 1; r < rows.size(); ++r) {
    CsvCard card;
    card.line = rows[r].line;
    for (std::size_t i = 0; i < rows[r].cells.size(); ++i) {
      const std::string value = Trim(rows[r].cells[i]);
      // Empty cells past the header are let through; a filled one is reported, but the card is
      // still kept.
      if (i >= columns.size()) {
        if (!value.empty())
          result.problems.push_back("line " + std::to_string(card.line) + ": more cells than the header names");
        continue;
      }
      switch (columns[i]) {
        case File: card.file = value; break;
        case Name: card.name = value; break;
        case QuestionText: card.question = value; break;
        case AnswerClip: card.answerClip = value; break;
        case QuestionClip: card.questionClip = value; break;
        case Unused: break;
      }
    }
    if (card.file.empty()) {
      result.problems.push_back("line " + std::to_string(card.line) + ": no file; write the picture's file name in "
                                "the \"file\" column");
      continue;
    }
    const bool hasNameColumn = std::find(columns.begin(), columns.end(), Name) != columns.end();
    // A row too short to reach the name column is refused here too, as its name stayed empty.
    // Without that column the empty name is passed on to the caller.
    if (hasNameColumn && card.name.empty()) {
      result.problems.push_back("line " + std::to_string(card.line) + ": the name of " + Shown(card.file) +
                                " is empty; write the card's name, or leave the row out to name the card after its file");
      continue;
    }
    result.cards.push_back(card);
  }
  return result;
}

}  // namespace kc::decks
