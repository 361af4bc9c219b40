// cards.csv: the header names the columns; bad rows are named by their line.
#include "own_decks/cards_csv.h"

#include <gtest/gtest.h>

namespace kc::decks {
namespace {

TEST(CardsCsvTest, ReadsColumnsByTheirHeaderInAnyOrder) {
  // The text mixes a byte order mark, both kinds of line ending, a comma and doubled quotes inside
  // quoted cells, a blank line and a last row with too few cells. The literal is split before "e"
  // because "e" is a hex digit and would be read as part of the escape.
  const CsvResult r = ParseCardsCsv(
      "\xEF\xBB\xBFName,File,Question,Answer clip,Question clip\r\n"
      "Grandma,grandma.jpg,\"Who is this, then?\",grandma.wav,who.mp3\r\n"
      "\"Our \"\"Rex\"\"\",dog.jpg,,,\r\n"
      "\n"
      "Gro\xC3\x9F" "e Oma,oma.png\n");
  ASSERT_TRUE(r.problems.empty()) << r.problems.front();
  ASSERT_EQ(r.cards.size(), 3u);
  EXPECT_EQ(r.cards[0].file, "grandma.jpg");
  EXPECT_EQ(r.cards[0].name, "Grandma");
  EXPECT_EQ(r.cards[0].question, "Who is this, then?");
  EXPECT_EQ(r.cards[0].answerClip, "grandma.wav");
  EXPECT_EQ(r.cards[0].questionClip, "who.mp3");
  EXPECT_EQ(r.cards[0].line, 2);
  EXPECT_EQ(r.cards[1].name, "Our \"Rex\"");
  EXPECT_EQ(r.cards[1].question, "");
  EXPECT_EQ(r.cards[2].name, "Gro\xC3\x9F" "e Oma");
  // The blank fourth line gives no card but is counted, so the number matches what an editor
  // shows.
  EXPECT_EQ(r.cards[2].line, 5);
}

// A missing name column is fine and leaves the name empty, whereas a name column with a blank cell
// is a problem, as the EmptyName case below shows.
TEST(CardsCsvTest, OnlyTheFileColumnIsNeeded) {
  const CsvResult r = ParseCardsCsv("file,question\ncat.jpg,Who says meow?\n");
  ASSERT_TRUE(r.problems.empty());
  ASSERT_EQ(r.cards.size(), 1u);
  EXPECT_EQ(r.cards[0].name, "");  // named after the file later
  EXPECT_EQ(r.cards[0].question, "Who says meow?");
}

// The label becomes part of the test's name, so it may hold only letters and digits.
struct BadCsv {
  const char* label;
  const char* text;
  const char* problem;
};

class CardsCsvProblemTest : public ::testing::TestWithParam<BadCsv> {};

TEST_P(CardsCsvProblemTest, NamesTheLineAndWhatToDo) {
  const CsvResult r = ParseCardsCsv(GetParam().text);
  // Exactly one problem: a bad row must not set off further messages.
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.problems[0], GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CardsCsvProblemTest,
    ::testing::Values(
        BadCsv{"EmptyName", "file,name\ncat.jpg,Cat\ndog.jpg,  \n",
               "line 3: the name of \"dog.jpg\" is empty; write the card's name, or leave the row out to name the "
               "card after its file"},
        BadCsv{"NoFile", "file,name\n,Cat\n", "line 2: no file; write the picture's file name in the \"file\" column"},
        BadCsv{"Latin1", "file,name\ncat.jpg,Gro\xDF" "e\n",
               "line 1: the file is not UTF-8 text; save it from the spreadsheet as \"CSV UTF-8\""},
        BadCsv{"NoHeader", "cat.jpg,Cat\n",
               "line 1: no \"file\" column; the first row names the columns, for example file,name,question,answer "
               "clip,question clip"},
        BadCsv{"UnclosedQuote", "file,name\ncat.jpg,\"Cat\n",
               "line 2: a quote is not closed; end the cell with \""}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kc::decks
