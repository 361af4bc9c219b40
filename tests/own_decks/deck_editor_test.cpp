// The corner's changes to own decks: each saved at once, and a save cut short at the
// worst moment leaves every deck as it was and loadable.
#include "own_decks/deck_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <functional>
#include <string>
#include <vector>

#include "own_decks/deck_folder_check.h"
#include "support/deck_media_fixture.h"
#include "support/own_deck_folders.h"

namespace kc::decks {
namespace {

namespace fs = std::filesystem;

// Works an editor on real folders: the base fixture supplies `data` and `media`, the constructor
// fills `media` with the pictures and recordings that cards are made from, and the helpers build
// cards and read decks back. A test changes a deck through `editor`, or through a second editor on
// the same data folder, then compares what is on disk: the listed cards, the bytes of deck.json,
// or the report of the deck checker. Tests that need a deck start from `MakeDeckOfTwo`, so the
// positions they use are counted from Rex at 0 and Tom at 1.
class DeckEditorTest : public test::OwnDeckFolderTest {
 protected:
  // Built after the base class, so `data` is ready, and before the constructor body, so it opens
  // while the media files are not yet written.
  DeckEditor editor{data.string(), KC_ASSETS_DIR};

  DeckEditorTest() {
    test::WritePng(media / "dog.png", 16, 16, test::SplitPicture(16, 16, 0.5, {200, 0, 0}, {0, 0, 200}));
    test::WritePng(media / "cat.png", 16, 16, test::SplitPicture(16, 16, 0.3, {0, 200, 0}, {0, 0, 200}));
    test::WriteToneWav(media / "question.wav", 22050, 0.3, 0.4, 0.3, 0.3);
    test::WriteToneWav(media / "answer.wav", 22050, 0.2, 0.3, 0.2, 0.3);
  }

  // Joins the paths without looking at the files, so a name such as "missing.png" gives a card
  // whose picture is not there, which the refusal test needs. Both recordings are the same two
  // files for each card.
  CardSource Card(const std::string& name, const std::string& picture) {
    CardSource card;
    card.name = name;
    card.picture = (media / picture).string();
    card.questionRecording = (media / "question.wav").string();
    card.answerRecording = (media / "answer.wav").string();
    return card;
  }
  // Asks the editor anew each time, so the order seen is the saved one. EXPECT is used because
  // ASSERT can only return from a void function; after a failed read the test goes on with
  // whatever names came back.
  std::vector<std::string> Names(const std::string& deck) {
    std::vector<CardSummary> cards;
    std::string problem;
    EXPECT_TRUE(editor.Cards(deck, cards, problem)) << problem;
    std::vector<std::string> names;
    for (const CardSummary& c : cards) names.push_back(c.name);
    return names;
  }
  // Judges the deck through the folder checker instead of the editor, so a deck the editor can
  // list but that would not play still shows up.
  CheckReport Check(const std::string& deck) {
    return CheckDeckFolder(KC_ASSETS_DIR, (data / "decks").string(), deck);
  }
  // Returns the folder name the editor chose, not the title; the other calls find the deck by it.
  // Rex is at position 0 and Tom at 1, because AddCard puts a new card at the end.
  std::string MakeDeckOfTwo() {
    std::string name, problem;
    EXPECT_TRUE(editor.NewDeck("Our Pets", name, problem)) << problem;
    EXPECT_TRUE(editor.AddCard(name, Card("Rex", "dog.png"), problem)) << problem;
    EXPECT_TRUE(editor.AddCard(name, Card("Tom", "cat.png"), problem)) << problem;
    return name;
  }
};

// The folder name is worked out from the title, and a number is added when that name is taken; the
// title itself is kept as typed.
TEST_F(DeckEditorTest, NewDecksTakeANameFromTheTitleThatNoDeckHas) {
  std::string name, problem;
  ASSERT_TRUE(editor.NewDeck("Our Pets", name, problem)) << problem;
  EXPECT_EQ(name, "our-pets");
  // The two titles differ only in a capital, and both come down to "our-pets", so the second deck
  // gets "-2".
  ASSERT_TRUE(editor.NewDeck("Our pets", name, problem)) << problem;
  EXPECT_EQ(name, "our-pets-2");
  // A built-in deck's name would hide the own deck.
  ASSERT_TRUE(editor.NewDeck("Animals", name, problem)) << problem;
  EXPECT_EQ(name, "animals-2");
  // Nothing in "!!!" can go into a folder name, so the deck is refused rather than given an empty
  // name.
  EXPECT_FALSE(editor.NewDeck("!!!", name, problem));
  EXPECT_NE(problem.find("title"), std::string::npos) << problem;

  const std::vector<DeckSummary> decks = editor.Decks();
  // Four titles were tried and three decks exist: the refused one left none.
  ASSERT_EQ(decks.size(), 3u);
  // Made last but listed first: the list does not follow the order of making.
  EXPECT_EQ(decks[0].name, "animals-2");
  EXPECT_EQ(decks[0].title, "Animals");
  EXPECT_EQ(decks[2].title, "Our pets");
  EXPECT_EQ(decks[2].cards, 0u);
  // Nothing half-made is left beside the decks.
  for (const auto& entry : fs::directory_iterator(data / "decks"))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

// The steps build on each other, so the positions in each call refer to the order the step before
// it left.
TEST_F(DeckEditorTest, CardsAreAddedMovedReplacedAndDeletedInOrderWithTheirOwnFiles) {
  const std::string deck = MakeDeckOfTwo();
  EXPECT_EQ(Names(deck), (std::vector<std::string>{"Rex", "Tom"}));
  std::string problem;

  // The arguments are a position and a step: the card at 1 moved by -1 goes to 0, and the card
  // that was there goes to 1.
  ASSERT_TRUE(editor.MoveCard(deck, 1, -1, problem)) << problem;
  EXPECT_EQ(Names(deck), (std::vector<std::string>{"Tom", "Rex"}));
  // Past either end nothing moves.
  ASSERT_TRUE(editor.MoveCard(deck, 0, -1, problem)) << problem;
  // The card at 0 would land on -1 and the card at 1 on 2. Both calls still report success, so a
  // caller need not treat a press at the end of the list as an error.
  ASSERT_TRUE(editor.MoveCard(deck, 1, 1, problem)) << problem;
  EXPECT_EQ(Names(deck), (std::vector<std::string>{"Tom", "Rex"}));

  // The file names have to be noted before the replace, since afterwards the deck no longer lists
  // the ones Rex had.
  std::vector<CardSummary> before;
  ASSERT_TRUE(editor.Cards(deck, before, problem));
  // The order is Tom, Rex by now, so position 1 is Rex. The new card takes the same place in the
  // list.
  ASSERT_TRUE(editor.ReplaceCard(deck, 1, Card("Rexy", "dog.png"), problem)) << problem;
  std::vector<CardSummary> after;
  ASSERT_TRUE(editor.Cards(deck, after, problem));
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1].name, "Rexy");
  // The edited card has files of its own; the ones it had are still there.
  EXPECT_NE(after[1].picture, before[1].picture);
  EXPECT_NE(after[1].answerClip, before[1].answerClip);
  // Three sets of files are looked for: the ones Rex had, the ones Rexy has, and Tom's, which a
  // replace of another card must not touch.
  for (const CardSummary* c : {&before[1], &after[1], &after[0]})
    for (const std::string& file : {c->picture, c->questionClip, c->answerClip})
      EXPECT_TRUE(fs::is_regular_file(fs::path(editor.Folder(deck)) / file)) << file;

  // Takes out Tom, so Rexy moves up from 1 to 0 and is the one card the checker then finds
  // playable.
  ASSERT_TRUE(editor.DeleteCard(deck, 0, problem)) << problem;
  EXPECT_EQ(Names(deck), (std::vector<std::string>{"Rexy"}));
  const CheckReport report = Check(deck);
  EXPECT_TRUE(report.usable);
  EXPECT_EQ(report.playable, 1);
  // The text after << is evaluated only when the expectation fails, so `front()` is not called on
  // an empty list.
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
}

// Each refusal must return false, give a message and leave deck.json byte for byte the same.
TEST_F(DeckEditorTest, BadPlacesAndNamesAreRefusedWithoutAChange) {
  const std::string deck = MakeDeckOfTwo();
  // Comparing the raw bytes also catches a save that writes the same cards in another form, which
  // a comparison of names would miss.
  const std::string before = test::ReadBytes(fs::path(editor.Folder(deck)) / "deck.json");
  std::string problem;
  // The deck has positions 0 and 1, so 2 is the first one past the end and 5 lies well beyond it.
  // The calls run later, in the loop, and share `problem` by reference.
  const std::vector<std::pair<const char*, std::function<bool()>>> refusals = {
      {"move of a card past the end", [&] { return editor.MoveCard(deck, 2, -1, problem); }},
      {"delete of a card past the end", [&] { return editor.DeleteCard(deck, 5, problem); }},
      {"replace of a card past the end", [&] { return editor.ReplaceCard(deck, 2, Card("X", "dog.png"), problem); }},
      {"a card without a picture", [&] { return editor.AddCard(deck, Card("X", "missing.png"), problem); }},
      {"a deck that is not there", [&] { return editor.AddCard("nobody", Card("X", "dog.png"), problem); }},
      {"a name that leaves the decks folder", [&] { return editor.DeleteDeck("../data", problem); }},
      {"a name with a slash", [&] { return editor.DeleteCard("our-pets/..", 0, problem); }},
  };
  for (const auto& [what, change] : refusals) {
    // Without this, a message left by the refusal before would pass for one from this call.
    problem.clear();
    EXPECT_FALSE(change()) << what;
    EXPECT_FALSE(problem.empty()) << what;
  }
  EXPECT_EQ(test::ReadBytes(fs::path(editor.Folder(deck)) / "deck.json"), before);
  EXPECT_TRUE(fs::exists(data));
}

// A deck is known by its folder name, and the title is only shown. Retitling must therefore leave
// the name as it is, or callers holding it would lose the deck.
TEST_F(DeckEditorTest, RetitleKeepsTheFolderAndDeleteTakesOnlyThatDeck) {
  const std::string deck = MakeDeckOfTwo();
  std::string other, problem;
  ASSERT_TRUE(editor.NewDeck("Grandma", other, problem)) << problem;
  ASSERT_TRUE(editor.Retitle(deck, "Our Animals", problem)) << problem;
  std::vector<DeckSummary> decks = editor.Decks();
  ASSERT_EQ(decks.size(), 2u);
  // Found under its first name, with the new title and both cards.
  EXPECT_EQ(decks[1].name, deck);
  EXPECT_EQ(decks[1].title, "Our Animals");
  EXPECT_EQ(decks[1].cards, 2u);

  ASSERT_TRUE(editor.DeleteDeck(deck, problem)) << problem;
  decks = editor.Decks();
  ASSERT_EQ(decks.size(), 1u);
  EXPECT_EQ(decks[0].name, other);
  // `Folder` still gives the path after the deck is gone, so the test can look for what should no
  // longer be there.
  EXPECT_FALSE(fs::exists(editor.Folder(deck)));
  EXPECT_EQ(fs::directory_iterator(data / "decks")->path().filename(), other) << "nothing else is left";
}

// Rewrites deck.json by hand to give the cover the name "DeckCover", then runs listing, retitling
// and checking on it, since each of them has to find the cover.
TEST_F(DeckEditorTest, ADeckWhoseCoverHasItsFormerNameIsListedRetitledAndChecked) {
  const std::string deck = MakeDeckOfTwo();
  std::string problem;
  const fs::path file = fs::path(editor.Folder(deck)) / "deck.json";
  std::string text = test::ReadBytes(file);
  // The quotes are part of the search, so a longer name that merely contains this one does not
  // match.
  const std::size_t at = text.find("\"scr_DeckCover\"");
  // Has to stop the test here: `replace` at npos would throw.
  ASSERT_NE(at, std::string::npos);
  text.replace(at, std::string("\"scr_DeckCover\"").size(), "\"DeckCover\"");
  test::WriteBytes(file, text);

  ASSERT_EQ(editor.Decks().size(), 1u);
  EXPECT_EQ(editor.Decks()[0].title, "Our Pets");
  // Needs the cover twice over: the title is stored there, and the listing below reads the new one
  // back from it.
  ASSERT_TRUE(editor.Retitle(deck, "Our Animals", problem)) << problem;
  EXPECT_EQ(editor.Decks()[0].title, "Our Animals");
  const CheckReport report = Check(deck);
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
  EXPECT_TRUE(report.usable);
}

// Each change stopped with half its deck.json written and not renamed, as a kill at
// that moment leaves it: the deck reads as before and still plays.
TEST_F(DeckEditorTest, AChangeCutShortLeavesTheDeckAsItWasAndPlayable) {
  const std::string deck = MakeDeckOfTwo();
  // A second editor on the same data folder whose writer stops before the rename. The deck is made
  // with the ordinary editor first, because this one cannot finish a save.
  DeckEditor killed(data.string(), KC_ASSETS_DIR, AtomicFileWriter(AtomicFileWriter::StopPoint::BeforeRename));
  const fs::path file = fs::path(editor.Folder(deck)) / "deck.json";
  const std::string before = test::ReadBytes(file);
  std::string problem;
  // Each of these would succeed with an ordinary writer, as positions 0 and 1 exist and the files
  // are good, so a failure can be put down to the save being cut short.
  const std::vector<std::pair<const char*, std::function<bool()>>> changes = {
      {"add", [&] { return killed.AddCard(deck, Card("Polly", "cat.png"), problem); }},
      {"replace", [&] { return killed.ReplaceCard(deck, 0, Card("Rexy", "cat.png"), problem); }},
      {"move", [&] { return killed.MoveCard(deck, 0, 1, problem); }},
      {"delete", [&] { return killed.DeleteCard(deck, 1, problem); }},
      {"retitle", [&] { return killed.Retitle(deck, "Pets", problem); }},
  };
  // The five changes run one after another on the same deck. As each leaves it as it was, the
  // positions stay right for the next.
  for (const auto& [what, change] : changes) {
    EXPECT_FALSE(change()) << what << ": a cut-short save is not reported as done";
    EXPECT_EQ(test::ReadBytes(file), before) << what;
    // Read through the ordinary editor, as a fresh start of the program after the kill would do.
    EXPECT_EQ(Names(deck), (std::vector<std::string>{"Rex", "Tom"})) << what;
    const CheckReport report = Check(deck);
    EXPECT_EQ(report.playable, 2) << what;
  }
  // A new deck cut short leaves no deck folder at all.
  std::string name;
  EXPECT_FALSE(killed.NewDeck("Half", name, problem));
  // The one deck is the one made at the start; "Half" is not listed.
  EXPECT_EQ(editor.Decks().size(), 1u);
}

// The card's picture and clips go through the same writer as deck.json: a change
// whose files cannot be written whole is refused before deck.json could name them.
TEST_F(DeckEditorTest, ACardWhoseFilesCannotBeWrittenWholeIsRefusedAndLeavesNoFile) {
  const std::string deck = MakeDeckOfTwo();
  // Lists the files below the deck's folder, subfolders included, with paths relative to it.
  // Sorting is needed because a directory is read in no fixed order and the two lists are compared
  // as they stand.
  const auto files = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(editor.Folder(deck)))
      if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), editor.Folder(deck)).string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = files();
  DeckEditor killed(data.string(), KC_ASSETS_DIR, AtomicFileWriter(AtomicFileWriter::StopPoint::BeforeRename));
  std::string problem;
  EXPECT_FALSE(killed.AddCard(deck, Card("Polly", "cat.png"), problem));
  // The message must come from writing the card's files, which shows that the change stopped there
  // and not at deck.json.
  EXPECT_NE(problem.find("could not be written as"), std::string::npos) << problem;
  std::vector<std::string> after = files();
  // What a kill at that moment leaves is a temporary file no deck names; no picture or clip.
  after.erase(std::remove_if(after.begin(), after.end(),
                             [](const std::string& f) { return f.find(".tmp-") != std::string::npos; }),
              after.end());
  // With temporary files set aside, the file names are the same as before the change, so no
  // picture or clip was left under a final name.
  EXPECT_EQ(after, before);
}

// The limits are met one character past the edge: 41 where 40 fit for a name or title, 121 where
// 120 fit for a question.
TEST_F(DeckEditorTest, TextsACardOrTileCannotShowAreRefusedWithTheFieldNamed) {
  const std::string deck = MakeDeckOfTwo();
  const std::string before = test::ReadBytes(fs::path(editor.Folder(deck)) / "deck.json");
  // `Card` sets no question text, so this card is prepared here and its question filled in by
  // hand.
  CardSource longQuestion = Card("Polly", "cat.png");
  longQuestion.question = std::string(121, 'q');
  std::string name, problem;
  // Each case pairs a change with the line it must give, which names the field at fault. The name
  // with a NUL is built with its length, 6, because a string made from the bare literal would end
  // at the NUL and be just "Po".
  const struct {
    const char* what;
    std::function<bool()> change;
    const char* line;
  } cases[] = {
      {"long name", [&] { return editor.AddCard(deck, Card(std::string(41, 'n'), "cat.png"), problem); },
       "the card's name is 41 characters long; at most 40 fit"},
      {"NUL in a name", [&] { return editor.AddCard(deck, Card(std::string("Po\0lly", 6), "cat.png"), problem); },
       "the card's name holds a control character"},
      {"long question", [&] { return editor.ReplaceCard(deck, 0, longQuestion, problem); },
       "the card's question is 121 characters long; at most 120 fit"},
      {"line break in a title", [&] { return editor.Retitle(deck, "Our\nPets", problem); },
       "the deck's title holds a control character"},
      {"long new title", [&] { return editor.NewDeck(std::string(41, 't'), name, problem); },
       "the deck's title is 41 characters long; at most 40 fit"},
  };
  for (const auto& c : cases) {
    problem.clear();
    EXPECT_FALSE(c.change()) << c.what;
    EXPECT_NE(problem.find(c.line), std::string::npos) << c.what << ": " << problem;
  }
  EXPECT_EQ(test::ReadBytes(fs::path(editor.Folder(deck)) / "deck.json"), before);
  // The refused new deck left none behind, so the deck of two is still the only one.
  EXPECT_EQ(editor.Decks().size(), 1u);
}

// The corner and the tool never both rewrite a deck: while another program holds
// it, each change fails saying so and the deck stays as it was.
TEST_F(DeckEditorTest, AChangeWhileAnotherProgramHoldsTheDeckFailsWithoutAChange) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "a browser has one program a data folder: its tabs take turns by the page's own lock";
#endif
  const std::string deck = MakeDeckOfTwo();
  const std::string before = test::ReadBytes(fs::path(editor.Folder(deck)) / "deck.json");
  std::string problem;
  // The test plays the other program by taking the deck's lock itself. `held` has to live to the
  // end of the test, so that the lock is still taken during each change below.
  const auto held = DeckLock::Take(editor.Folder(deck), problem);
  ASSERT_TRUE(held) << problem;
  // With no wait, a change gives up at once instead of waiting for a lock that this same thread
  // holds and will not let go.
  editor.SetLockWait(std::chrono::milliseconds(0));
  const std::vector<std::pair<const char*, std::function<bool()>>> changes = {
      {"add", [&] { return editor.AddCard(deck, Card("Polly", "cat.png"), problem); }},
      {"move", [&] { return editor.MoveCard(deck, 0, 1, problem); }},
      {"delete card", [&] { return editor.DeleteCard(deck, 1, problem); }},
      {"retitle", [&] { return editor.Retitle(deck, "Pets", problem); }},
      {"delete deck", [&] { return editor.DeleteDeck(deck, problem); }},
  };
  for (const auto& [what, change] : changes) {
    problem.clear();
    EXPECT_FALSE(change()) << what;
    // The whole message is compared, starting with the deck's folder, so the person can tell which
    // deck is busy.
    EXPECT_EQ(problem, editor.Folder(deck) + ": the deck is being changed by another program; try again when it is done")
        << what;
  }
  EXPECT_EQ(test::ReadBytes(fs::path(editor.Folder(deck)) / "deck.json"), before);
}

// Two writers at once, each adding cards: with the lock, every card is kept.
TEST_F(DeckEditorTest, TwoWritersAtOnceLoseNoCard) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "a browser has one program a data folder: its tabs take turns by the page's own lock";
#endif
  std::string deck, problem;
  ASSERT_TRUE(editor.NewDeck("Our Pets", deck, problem)) << problem;
  // Has its own state but the same data folder, so the two editors can meet only through what is
  // on disk.
  DeckEditor other(data.string(), KC_ASSETS_DIR);
  // One message for each writer: a string shared by two threads would be a data race.
  std::vector<std::string> problems(2);
  // Stops at the first card that fails and leaves the reason in `failed`. An empty string
  // afterwards therefore means that all three were added.
  auto addThree = [&](DeckEditor& writer, const std::string& prefix, std::string& failed) {
    for (int i = 0; i < 3; ++i) {
      CardSource card = Card(prefix + std::to_string(i), "dog.png");
      // The cards go in with a picture and no recordings, which AddCard accepts.
      card.questionRecording.clear();
      card.answerRecording.clear();
      if (!writer.AddCard(deck, card, failed)) return;
    }
  };
  // One writer runs in the new thread and the other in this one. The join has to come before the
  // messages and the deck are read, or they might still be changing.
  std::thread first([&] { addThree(editor, "a", problems[0]); });
  addThree(other, "b", problems[1]);
  first.join();
  EXPECT_EQ(problems, (std::vector<std::string>{"", ""}));
  std::vector<std::string> names = Names(deck);
  // Which writer gets its turn first differs from run to run, so the names are compared sorted. A
  // save based on an old reading of the deck would drop one of the six.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a0", "a1", "a2", "b0", "b1", "b2"}));
}

// What a killed import left goes when the corner opens (it makes its editor then).
TEST_F(DeckEditorTest, OpeningTheCornerClearsWhatAKilledImportLeft) {
  // Laid out like an unfinished import: a hidden folder ending in ".partial", with a lock file
  // that nobody holds.
  const fs::path stale = data / "decks" / ".pets-x1y2z3.partial";
  fs::create_directories(stale / "pictures");
  test::WriteBytes(stale / ".lock", "");
  // The clearing happens in the constructor. The fixture's own editor was built before this folder
  // existed, so a new one has to be opened.
  const DeckEditor opened(data.string(), KC_ASSETS_DIR);
  EXPECT_FALSE(fs::exists(stale));
}

}  // namespace
}  // namespace kc::decks
