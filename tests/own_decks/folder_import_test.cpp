// Importing a folder: which cards, in which order, under which file names; a
// failed import leaves no trace.
#include "own_decks/folder_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "own_decks/deck_editor.h"
#include "own_decks/heic_fixture.h"
#include "support/deck_media_fixture.h"
#include "support/own_deck_folders.h"

namespace kc::decks {
namespace {

namespace fs = std::filesystem;

// Runs whole imports from `media` into `data` and reads the result back, either as the JSON of
// deck.json or through a DeckEditor. A test puts photos and other files in `media`, takes a
// `Request`, changes the fields it is about and calls `ImportFolder`. It then checks the cards,
// the warnings and problems, and whether the decks folder holds anything it should not.
class FolderImportTest : public test::OwnDeckFolderTest {
 protected:
  FolderImportTest() : OwnDeckFolderTest("Class Room") {}
  // Writes JPEG data whatever the name says, so "b_ball.png" is a JPEG inside, and importing it
  // shows that the picture is read by its content.
  void Photo(const std::string& name) {
    test::WriteJpeg(media / name, 16, 16, test::SplitPicture(16, 16, 0.5, {200, 0, 0}, {0, 0, 200}));
  }
  // Leaves the deck's name unset, so the import takes one from the folder, and turns the voice
  // off, so no questions are spoken.
  ImportRequest Request() {
    ImportRequest r;
    r.folder = media.string();
    r.dataDir = data.string();
    r.assetsDir = KC_ASSETS_DIR;
    r.voice = false;
    return r;
  }
  // Reads the file directly, so the test sees the stored form. A missing or broken file makes the
  // parse throw, which fails the test.
  nlohmann::json Deck(const std::string& name) {
    std::ifstream in(data / "decks" / name / "deck.json");
    return nlohmann::json::parse(in);
  }
};

TEST_F(FolderImportTest, CsvRowsComeFirstThenThePicturesItLeavesOutEachWithFilesOfItsOwn) {
  for (const char* name : {"b_ball.png", "a_apple.jpg", "chair.JPEG", "cat.jpg"}) Photo(name);
  test::WriteBytes(media / "notes.txt", "not a picture, and not one by its name either");
  // Two rows with the same card name, listed in an order that is not alphabetical: the rows' order
  // has to be kept, and the files must not overwrite each other.
  test::WriteBytes(media / "cards.csv", "file,name\nchair.JPEG,Cat\ncat.jpg,Cat\n");
  std::vector<std::pair<std::size_t, std::size_t>> progress;
  ImportRequest request = Request();
  request.progress = [&](std::size_t done, std::size_t total, const std::string&) { progress.emplace_back(done, total); };
  const ImportResult result = ImportFolder(request);
  ASSERT_TRUE(result.made) << result.problems.front();
  EXPECT_EQ(result.name, "class-room") << "named after the folder";

  const nlohmann::json deck = Deck("class-room");
  EXPECT_EQ(deck["name"], "class-room");
  std::vector<std::string> names, pictures;
  // The first component holds the cards and the second the cover with the title.
  for (const auto& card : deck["components"][0]["entries"]) {
    names.push_back(card["cardName"]);
    pictures.push_back(card["sprite"]["image"]);
  }
  // The two rows come first, then the pictures they leave out, in the order of their names. Those
  // have no given name, so "a_apple.jpg" becomes "a apple".
  EXPECT_EQ(names, (std::vector<std::string>{"Cat", "Cat", "a apple", "b ball"}));
  // Files are named after the card and not the photo: chair.JPEG, called Cat, becomes cat.png, and
  // the second Cat gets cat-2.png. The ending is .png although the photos are JPEGs.
  EXPECT_EQ(pictures, (std::vector<std::string>{"pictures/cat.png", "pictures/cat-2.png", "pictures/a-apple.png",
                                                "pictures/b-ball.png"}));
  for (const std::string& p : pictures) EXPECT_TRUE(fs::is_regular_file(data / "decks" / "class-room" / p)) << p;
  EXPECT_FALSE(deck["components"][0]["entries"][0]["questions"][0].contains("voice")) << "--no-voice";
  EXPECT_EQ(deck["components"][1]["title"], "Class Room");

  // One call for each card, and the last says 4 of 4. The text file and the CSV are not counted.
  ASSERT_EQ(progress.size(), 4u);
  EXPECT_EQ(progress.back(), (std::pair<std::size_t, std::size_t>{4, 4}));
}

TEST_F(FolderImportTest, AStrictImportThatFailsLeavesNoDeckAndNoHalfMadeFolder) {
  Photo("good.jpg");
  test::WriteBytes(media / "bad.png", "not a picture");
  ImportRequest request = Request();
  // With `strict`, one bad picture ends the import, even though good.jpg alone would have made a
  // card.
  request.strict = true;
  const ImportResult result = ImportFolder(request);
  EXPECT_FALSE(result.made);
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_EQ(result.problems[0], (media / "bad.png").string() + " is not a picture this tool can read; use a PNG, "
                                                               "JPEG or HEIC file");
  // The decks folder must hold nothing at all, hidden working folders included.
  EXPECT_TRUE(fs::is_empty(data / "decks"));
}

// An iPhone's folder: a HEIC photo is a card like the JPEGs; a photo that cannot be
// read is skipped with a line naming it and the rest go on; every other file is
// named as skipped too, and the cards come in the order a person reads the names.
TEST_F(FolderImportTest, EveryFileThatMakesNoCardIsNamedAndTheRestGoOn) {
  for (const char* name : {"Yellow star.jpg", "our cat.jpg", "IMG_10.jpg", "IMG_9.jpg"}) Photo(name);
  // The HEIC photo is made from a PNG, which is then removed; left in the folder, it would become
  // a card of its own.
  test::WritePng(media / "shell.png", 64, 64, test::SplitPicture(64, 64, 0.5, {200, 0, 0}, {0, 0, 200}));
  test::WriteHeicFromPng(media / "shell.png", media / "IMG_0001.HEIC");
  fs::remove(media / "shell.png");
  test::WriteBytes(media / "notes.jpg", "shopping: milk");
  test::WriteBytes(media / "read me.txt", "for grandma");
  fs::create_directories(media / "old");
  const ImportResult result = ImportFolder(Request());
  ASSERT_TRUE(result.made) << (result.problems.empty() ? "" : result.problems.front());
  // Files ruled out by kind come first, and the picture that could not be read comes after them,
  // although "notes.jpg" sorts before both "old" and "read me.txt".
  EXPECT_EQ(result.warnings,
            (std::vector<std::string>{(media / "old").string() + ": skipped: not a plain file (a link or a folder)",
                                      (media / "read me.txt").string() +
                                          ": skipped: not a picture (the cards are made of .png, .jpg, .jpeg, "
                                          ".heic or .heif files)",
                                      (media / "notes.jpg").string() +
                                          " is not a picture this tool can read; use a PNG, JPEG or HEIC file; "
                                          "skipped"}));
  std::vector<std::string> names;
  std::string problem;
  std::vector<CardSummary> cards;
  ASSERT_TRUE(DeckEditor(data.string(), KC_ASSETS_DIR).Cards(result.name, cards, problem)) << problem;
  for (const CardSummary& card : cards) names.push_back(card.name);
  // Numbers are compared by value, so 9 comes before 10, and capitals do not count, so "our cat"
  // comes before "Yellow star". Plain character order would reverse both pairs.
  EXPECT_EQ(names, (std::vector<std::string>{"IMG 0001", "IMG 9", "IMG 10", "our cat", "Yellow star"}));
}

// Without `strict`, each bad picture is only a warning, but when no card is left the import fails
// with one problem that names the folder.
TEST_F(FolderImportTest, AFolderWhosePicturesAllFailMakesNoDeck) {
  test::WriteBytes(media / "notes.jpg", "shopping: milk");
  test::WriteBytes(media / "list.png", "eggs");
  const ImportResult result = ImportFolder(Request());
  EXPECT_FALSE(result.made);
  EXPECT_EQ(result.warnings.size(), 2u);
  EXPECT_EQ(result.problems, std::vector<std::string>{media.string() +
                                                      ": not one of its pictures could be made into a card"});
  EXPECT_TRUE(fs::is_empty(data / "decks"));
}

TEST_F(FolderImportTest, AnExistingDeckIsNeverOverwritten) {
  Photo("good.jpg");
  ImportRequest request = Request();
  // A fixed name sends both imports to the same deck folder.
  request.name = "ours";
  ASSERT_TRUE(ImportFolder(request).made);
  const std::string before = test::ReadBytes(data / "decks" / "ours" / "deck.json");
  // The same request again is refused. NewDeck would add a number to a name that is taken, but an
  // import with a given name does not.
  const ImportResult again = ImportFolder(request);
  EXPECT_FALSE(again.made);
  ASSERT_FALSE(again.problems.empty());
  EXPECT_NE(again.problems[0].find("a deck called \"ours\" exists already"), std::string::npos);
  // The first deck's file is unchanged to the byte, so the refusal came before anything was
  // written to it.
  EXPECT_EQ(test::ReadBytes(data / "decks" / "ours" / "deck.json"), before);
}

}  // namespace
}  // namespace kc::decks
