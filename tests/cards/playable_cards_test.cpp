// What play needs of a card (marker positions, how far a card counts, whether it
// can be played) and the report of bad decks loaded from the resource folder.
#include "cards/playable_cards.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cards/scr_level.h"
#include "platform/assets/assets.h"
#include "platform/core/scene_object.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"

namespace {

// Keeps the order of the objects, so comparing the result checks the order of a walk as well as
// its contents.
std::vector<std::string> Names(const std::vector<kc::SceneObject*>& objects) {
  std::vector<std::string> names;
  for (const kc::SceneObject* o : objects) names.push_back(o->Name());
  return names;
}

// "error: ..." / "warning: ...", so a wrong level shows in the failure text.
std::vector<std::string> Lines(const std::vector<DeckProblem>& problems) {
  // One line per problem, in the order reported, so an expected list also pins down the order in
  // which CheckDeck reports.
  std::vector<std::string> lines;
  for (const DeckProblem& p : problems) lines.push_back(std::string(kc::LogLevelName(p.level)) + ": " + p.text);
  return lines;
}

// Each test gets its own fixture object, and the constructor registers scr_level before the test
// body runs, so the bodies can go straight to loading decks as that type.
class DeckCheckTest : public kc::test::EngineTest {
 protected:
  DeckCheckTest() { engine().Registry().Register<scr_level>(); }
  kc::Assets& assets() { return engine().GetAssets(); }

  // Sets only the child's own active flag. The order of the calls in a test is the order of the
  // siblings that the depth-first expectation relies on.
  kc::SceneObject& Child(kc::SceneObject& parent, const std::string& name, bool active = true) {
    kc::SceneObject& child = scene().CreateObject(name);
    child.SetParent(&parent, false);
    child.SetActive(active);
    return child;
  }
};

// The tree holds an inactive object at two depths, each with an active child below it, to show
// that an inactive object takes its whole subtree out of the result.
TEST_F(DeckCheckTest, MarkerPositionsAreTheActiveObjectsBelowTheRootDepthFirst) {
  kc::SceneObject& root = scene().CreateObject("Layout");
  root.SetActive(false);  // the root's own flag plays no part: it is never a position
  kc::SceneObject& row = Child(root, "Row");
  Child(row, "Row/1");
  kc::SceneObject& hidden = Child(row, "Row/hidden", false);
  Child(hidden, "under hidden");
  Child(row, "Row/2");
  kc::SceneObject& off = Child(root, "Off", false);
  Child(off, "under off");
  Child(root, "Last");

  // Row comes before its own children, and Last after the whole of Row's branch. "under hidden"
  // and "under off" are active by their own flag and are still left out, because the object above
  // each of them is not.
  EXPECT_EQ(Names(MarkerPositions(root)), (std::vector<std::string>{"Row", "Row/1", "Row/2", "Last"}));
}

// The names alone would also match the template's own objects, so the parent check on each
// position is what proves that the walk stayed inside the clone.
TEST_F(DeckCheckTest, MarkerPositionsOfACloneAreTheClonesOwnObjects) {
  kc::SceneObject* countObject = assets().LoadTemplate("cards/fixture_three_apples.json");
  ASSERT_NE(countObject, nullptr);
  kc::SceneObject& clone = scene().Instantiate(*countObject, {0, 0, 0});
  const std::vector<kc::SceneObject*> positions = MarkerPositions(clone);
  EXPECT_EQ(Names(positions), (std::vector<std::string>{"Apple 1", "Apple 2", "Apple 3"}));
  for (const kc::SceneObject* p : positions) EXPECT_EQ(p->Parent(), &clone) << p->Name();
}

TEST_F(DeckCheckTest, CountingCardCountsItsMarkerPositionsNotCountdownAmount) {
  scr_level* deck = assets().LoadResource<scr_level>("fixture_farm");
  ASSERT_NE(deck, nullptr);
  // This card's CountdownAmount is 5 while its count object has 3 positions. The two differ, so a
  // count taken from the wrong one shows up in the expectations below.
  const LevelEntry& apples = deck->entries[2];
  ASSERT_EQ(apples.CountdownAmount(), 5);
  EXPECT_EQ(CountPositions(apples), 3);
  // The result is the smaller of the positions and the number clips: 3 positions with 10 clips
  // give 3, with 2 clips give 2, and with none give 0.
  EXPECT_EQ(CountTo(apples, 10), 3);
  EXPECT_EQ(CountTo(apples, 3), 3);
  EXPECT_EQ(CountTo(apples, 2), 2) << "only as far as there are number clips";
  EXPECT_EQ(CountTo(apples, 0), 0);

  // Works on a copy, so the loaded deck keeps its counting card. Clearing useCountdown leaves the
  // 3 positions in place, but CountTo then gives 0 however many clips there are.
  LevelEntry notCounting = apples;
  notCounting.useCountdown = false;
  EXPECT_EQ(CountPositions(notCounting), 3);
  EXPECT_EQ(CountTo(notCounting, 10), 0);
  EXPECT_EQ(CountPositions(deck->entries[0]), 0) << "no count object";
}

// One deck checked with one number of clips. The same deck may appear twice, as fixture_farm does:
// without clips its counting card is an error, with 3 clips nothing is reported.
struct BadDeckCase {
  const char* deck;  // under decks/
  int numberClips;
  // Compared as a whole and in order, so a missing, extra or moved line fails the case.
  std::vector<std::string> problems;
  // Holds one value per entry of the deck, and is empty for the deck without cards.
  std::vector<bool> playable;  // card by card
  // An empty string is a check too: the loader must then have reported nothing while loading this
  // deck.
  const char* loaderProblem;   // part of what the loader itself reported, or ""
};

TEST_F(DeckCheckTest, BadDeckReportsEachProblemWithItsFileAndCard) {
  // In these cases a card named in an error is not playable, while a card with only warnings still
  // is. A deck without cards, or without a playable one, gets an error that names no card.
  const BadDeckCase cases[] = {
      {"fixture_bad_no_cards", 10, {"error: decks/fixture_bad_no_cards.json: the deck has no cards"}, {}, ""},
      {"fixture_bad_questions",
       10,
       {"error: decks/fixture_bad_questions.json: card 1 \"Bus\": has no question",
        "error: decks/fixture_bad_questions.json: card 2 \"Bee\": has no question"},
       {true, false, false},
       ""},
      {"fixture_bad_missing_files",
       10,
       {"error: decks/fixture_bad_missing_files.json: card 1 \"Bus\": has no picture",
        "warning: decks/fixture_bad_missing_files.json: card 1 \"Bus\": question 0 has no voice clip (spoken when "
        "the card arrives and when the question is tapped)"},
       {true, false},
       "field \"entries[1].sprite\": cards/fixture_missing.png: file not found"},
      {"fixture_bad_outside",
       10,
       {"error: decks/fixture_bad_outside.json: card 0 \"Outside\": has no picture"},
       {false, true},
       "field \"entries[0].sprite\": \"../x.png\" is not a path inside the asset folder"},
      {"fixture_bad_count_object",
       10,
       {"error: decks/fixture_bad_count_object.json: card 1 \"Pears\": is a counting card without a count object",
        "error: decks/fixture_bad_count_object.json: card 2 \"Plums\": is a counting card without a count object"},
       {true, false, false},
       "field \"entries[2].countObject\": cannot load template \"cards/fixture_missing_count.json\""},
      {"fixture_bad_count_no_markers",
       10,
       {"error: decks/fixture_bad_count_no_markers.json: card 1 \"Apples\": its count object \"NoMarkers\" has no "
        "marker positions (active objects below its root)"},
       {true, false},
       ""},
      {"fixture_bad_count_too_many",
       2,
       {"warning: decks/fixture_bad_count_too_many.json: card 1 \"Apples\": has 3 marker positions but the counter "
        "has only 2 number clips: it counts to 2"},
       {true, true},
       ""},
      {"fixture_bad_count_no_answer",
       10,
       {"error: decks/fixture_bad_count_no_answer.json: card 1 \"Apples\": is a counting card without an answer "
        "clip in question 0 (the count ends with it)"},
       {true, false},
       ""},
      {"fixture_bad_quiet",
       10,
       {"warning: decks/fixture_bad_quiet.json: card 0 \"Cow\": question 0 has no voice clip (spoken when the card "
        "arrives and when the question is tapped)",
        "warning: decks/fixture_bad_quiet.json: card 0 \"Cow\": question 0 has no answer clip (spoken when the card "
        "is tapped)",
        "warning: decks/fixture_bad_quiet.json: card 1 \"Big/red/bus\": question 0 has no voice clip (spoken when "
        "the card arrives and when it is tapped)",
        "warning: decks/fixture_bad_quiet.json: card 1 \"Big/red/bus\": question 0 has no answer clip (spoken when "
        "the question is tapped)"},
       {true, true},
       ""},
      {"fixture_bad_nothing_playable",
       10,
       {"error: decks/fixture_bad_nothing_playable.json: card 0 \"Ghost\": has no question",
        "error: decks/fixture_bad_nothing_playable.json: card 0 \"Ghost\": has no picture",
        "error: decks/fixture_bad_nothing_playable.json: no card of the deck can be played"},
       {false},
       ""},
      {"fixture_bad_root_name",
       10,
       {"warning: decks/fixture_bad_root_name.json: the deck's root is named \"Farm\", not "
        "\"fixture_bad_root_name\" like its file; a category button stores the root's name and would find no deck "
        "by it"},
       {true},
       ""},
      {"fixture_farm",
       0,
       {"error: decks/fixture_farm.json: card 2 \"Apples\": is a counting card, but the counter has no number clips"},
       {true, true, false},
       ""},
      {"fixture_farm", 3, {}, {true, true, true}, ""},
  };
  for (const BadDeckCase& c : cases) {
    SCOPED_TRACE(std::string(c.deck) + " with " + std::to_string(c.numberClips) + " number clips");
    // The loader's problems pile up over the cases of this one test, so the size before the load
    // marks where this deck's own begin. With 4 before and 6 after, only the last two belong to
    // it.
    const std::size_t reportedBefore = assets().Problems().size();
    scr_level* deck = assets().LoadResource<scr_level>(c.deck);
    ASSERT_NE(deck, nullptr);
    const std::vector<std::string> loaderProblems(assets().Problems().begin() + reportedBefore,
                                                  assets().Problems().end());

    // The caller supplies the file name that starts each reported line, so it is built here from
    // the deck's name.
    EXPECT_EQ(Lines(CheckDeck(*deck, std::string("decks/") + c.deck + ".json", c.numberClips)), c.problems);
    std::vector<bool> playable;
    // Asks about each card separately from the report, so the table also checks that
    // CardIsPlayable and CheckDeck agree.
    for (const LevelEntry& card : deck->entries) playable.push_back(CardIsPlayable(card, c.numberClips));
    EXPECT_EQ(playable, c.playable);

    if (std::string(c.loaderProblem).empty()) {
      // The message after << is evaluated only when the expectation fails, so front() is never
      // called on an empty list.
      EXPECT_TRUE(loaderProblems.empty()) << loaderProblems.front();
    } else {
      bool found = false;
      // One matching line is enough. Further loader problems do not fail the case, because the
      // table gives only a part of one of them.
      for (const std::string& p : loaderProblems) found = found || p.find(c.loaderProblem) != std::string::npos;
      EXPECT_TRUE(found) << "the loader did not report: " << c.loaderProblem;
    }
  }
}

// The loader refuses only the one field; the card's other fields and the cards
// after it load as written.
TEST_F(DeckCheckTest, PathLeavingTheAssetFolderCostsOnlyThatField) {
  scr_level* deck = assets().LoadResource<scr_level>("fixture_bad_outside");
  ASSERT_NE(deck, nullptr);
  // An ASSERT rather than an EXPECT, since the lines below index both entries.
  ASSERT_EQ(deck->EntrySize(), 2);
  const LevelEntry& outside = deck->entries[0];
  EXPECT_EQ(outside.sprite, nullptr);
  EXPECT_EQ(outside.cardName, "Outside");
  ASSERT_EQ(outside.questions.size(), 1u);
  EXPECT_EQ(outside.questions[0].question, "Where am I?");
  EXPECT_NE(outside.questions[0].voice, nullptr);
  EXPECT_NE(outside.questions[0].answer, nullptr);
  EXPECT_EQ(deck->entries[1].cardName, "Cow");
  EXPECT_NE(deck->entries[1].sprite, nullptr);
}

// The text is a std::string because one case has a NUL byte in the middle, which a plain character
// pointer would end at.
struct TextCase {
  const char* name;
  std::string text;
  std::size_t maxChars;
  const char* problem;  // "" when it fits
};

class TextProblemTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextProblemTest, SaysWhyATextCannotBeShown) {
  EXPECT_EQ(TextProblem(GetParam().text, GetParam().maxChars), GetParam().problem);
}

// Shared by the table and by the deck check below, which expects the same words after the name of
// the field.
const char* const kControl = "holds a control character (such as a NUL byte, a tab or a line break)";

// "Who says moo?" has 13 characters, so limits of 13 and 12 test both sides of the boundary. The
// Nul case passes its length of 4, or the string would end at "Co". The bytes C2 85 are valid
// UTF-8 for the control character U+0085, so that case must report a control character and not bad
// encoding. Both texts that are not UTF-8 end in a byte that announces a second one which never
// comes.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextProblemTest,
    ::testing::Values(TextCase{"Plain", "Who says moo?", 13, ""},
                      // Characters, not bytes: five letters of two bytes each fit in five.
                      TextCase{"Accented", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 5, ""},
                      TextCase{"OneTooMany", "Who says moo?", 12, "is 13 characters long; at most 12 fit"},
                      TextCase{"Nul", std::string("Co\0w", 4), 40, kControl},
                      TextCase{"LineBreak", "Co\nw", 40, kControl},
                      TextCase{"Delete", "Co\x7Fw", 40, kControl},
                      TextCase{"C1Control", "Co\xC2\x85w", 40, kControl},
                      TextCase{"NotUtf8", "Gro\xDF", 40, "is not UTF-8 text"},
                      TextCase{"CutShort", "Caf\xC3", 40, "is not UTF-8 text"}),
    kc::test::CaseName{});

// A card whose name or question no card can show is not played, and the check
// names the field; a long name is cut short in the line.
TEST_F(DeckCheckTest, ACardWithATextItCannotShowIsNotPlayed) {
  scr_level* deck = assets().LoadResource<scr_level>("fixture_farm");
  ASSERT_NE(deck, nullptr);
  // A reference into the loaded deck, so the changes made below are seen by CheckDeck as well as
  // by CardIsPlayable.
  LevelEntry& cow = deck->entries.at(0);
  // The card must be playable before it is changed, or the refusals below would prove nothing
  // about its text.
  ASSERT_TRUE(CardIsPlayable(cow, 3));
  const std::string name = cow.cardName;
  cow.cardName = std::string(100000, 'c');
  EXPECT_FALSE(CardIsPlayable(cow, 3));
  const std::vector<std::string> lines = Lines(CheckDeck(*deck, "decks/fixture_farm.json", 3));
  ASSERT_FALSE(lines.empty());
  // Two separate limits meet here: a name may have 40 characters to be shown, while the report
  // quotes the first 60 of a long one and adds three dots.
  EXPECT_EQ(lines[0], "error: decks/fixture_farm.json: card 0 \"" + std::string(60, 'c') +
                          "...\": field \"cardName\" is 100000 characters long; at most 40 fit");
  // The name is put back first, so the second refusal can come only from the question.
  cow.cardName = name;
  // The length of 5 keeps the NUL after the four letters of "What" as part of the text.
  cow.questions.at(0).question = std::string("What\0", 5);
  EXPECT_FALSE(CardIsPlayable(cow, 3));
  EXPECT_EQ(Lines(CheckDeck(*deck, "decks/fixture_farm.json", 3)).at(0),
            "error: decks/fixture_farm.json: card 0 \"" + name + "\": question 0 field \"question\" " + kControl);
}

}  // namespace
