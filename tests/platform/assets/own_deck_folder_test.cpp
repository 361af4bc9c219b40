// Own decks in the data folder: found by name after the built-in ones, their paths
// inside their own folder and never out of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "app/game_registry.h"
#include "cards/scr_DeckCover.h"
#include "cards/deck_catalog.h"
#include "cards/scr_level.h"
#include "own_decks/deck_lock.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "support/deck_media_fixture.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

namespace fs = std::filesystem;

// Builds the text of a deck with one card. The arguments are pasted into the JSON unescaped, so a
// quote or backslash in one would break the file. The sound and layout paths are fixed and
// relative, so a deck resolves them when its folder holds sounds/rex.wav and layout.json, as the
// fixture's "ours" folder does.
std::string DeckJson(const std::string& name, const std::string& sprite, const std::string& cardName = "Rex") {
  return R"({ "name": ")" + name + R"(", "components": [ { "type": "scr_level", "entries": [ {
    "cardName": ")" + cardName + R"(", "sprite": ")" + sprite + R"(",
    "useCountdown": true, "countObject": "layout.json",
    "questions": [ { "question": "Who is this?", "answer": "sounds/rex.wav" } ] } ] } ] })";
}

// Prepares an own deck folder named "ours" with its picture, sound and layout, but leaves
// deck.json out. Each test writes the deck file it needs and then loads by name or lists the
// board, so the lookup, the path rules and the reread run against real files on disk.
class OwnDeckFolderTest : public test::EngineTest {
 protected:
  // The component types are registered before any test loads a deck, since the deck files name
  // them by type, such as "scr_level".
  OwnDeckFolderTest() {
    RegisterGameComponents(engine().Registry());
    folder = data.Path() / "decks" / "ours";
    fs::create_directories(folder / "pictures");
    fs::create_directories(folder / "sounds");
    test::WritePng(folder / "pictures" / "rex.png", 4, 4, test::SplitPicture(4, 4, 0.5, {255, 0, 0}, {0, 0, 255}));
    test::WriteToneWav(folder / "sounds" / "rex.wav", 22050, 0, 0.2, 0, 0.5);
    // The target of the card's countObject field. The loading test recognises it by the object
    // name "Layout", which differs from the file's name.
    test::WriteBytes(folder / "layout.json", R"({ "name": "Layout", "children": [ { "name": "One" } ] })");
  }
  Assets& assets() { return engine().GetAssets(); }
  // Goes through LoadResource on every call and keeps no pointer of its own, so a test that calls
  // it again after changing deck.json sees what the loader decides at that moment.
  scr_level* Deck(const std::string& name) { return assets().LoadResource<scr_level>(name); }

  fs::path folder;
};

TEST_F(OwnDeckFolderTest, LoadsAnOwnDeckWithItsPathsInsideItsFolder) {
  test::WriteBytes(folder / "deck.json", DeckJson("ours", "pictures/rex.png"));
  scr_level* deck = Deck("ours");
  ASSERT_NE(deck, nullptr);
  EXPECT_TRUE(assets().Problems().empty()) << assets().Problems().front();
  // An own deck's file is reported as "own:", then the path below the decks folder. A built-in
  // deck shows as "decks/<name>.json" instead, so the two kinds can be told apart in messages.
  EXPECT_EQ(assets().ResourceFile("ours"), "own:ours/deck.json");
  const LevelEntry& card = deck->entries.at(0);
  ASSERT_NE(card.sprite, nullptr);
  // FullPath turns the stored sprite path back into a place on disk. Comparing the full path
  // proves that the relative "pictures/rex.png" was taken from the deck's own folder and not from
  // the asset folder.
  EXPECT_EQ(assets().FullPath(card.sprite->path), (folder / "pictures" / "rex.png").string());
  ASSERT_FALSE(card.questions.empty());
  ASSERT_NE(card.questions[0].answer, nullptr);
  // A clip's name is its file name without folder and extension: "sounds/rex.wav" gives "rex".
  EXPECT_EQ(card.questions[0].answer->name, "rex");
  ASSERT_TRUE(card.countObject.Get());
  EXPECT_EQ(card.countObject.Get()->Name(), "Layout");

  // On the board after every built-in deck.
  const std::vector<DeckListing> listed = ListDecks(engine());
  // Stops the test here if the list is empty, because back() on an empty vector is undefined
  // behaviour.
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed.back().name, "ours");
  EXPECT_EQ(listed.back().deck, deck);
  // Being last does not rule out a second entry further up, so the name is counted over the whole
  // list.
  EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [](const DeckListing& d) { return d.name == "ours"; }), 1);
}

// One sprite path that must be refused. The label becomes part of the test's name, where
// GoogleTest wants letters and digits without spaces. The problem is a piece of the expected
// message, searched for anywhere in it.
struct ConfinedCase {
  const char* label;
  const char* sprite;
  const char* problem;
};

// Adds a parameter to the fixture, so each case starts with a freshly built "ours" folder and then
// plants its own links and neighbours.
class OwnDeckConfinementTest : public OwnDeckFolderTest, public ::testing::WithParamInterface<ConfinedCase> {};

TEST_P(OwnDeckConfinementTest, APathNeverLeavesTheDecksFolder) {
  // Outside the deck's folder: a picture of another deck and one of the data folder.
  fs::create_directories(data.Path() / "decks" / "other" / "pictures");
  // The files outside the deck are real, readable pictures. If they were absent, a null sprite
  // could just mean "file not found" and would prove nothing about confinement.
  fs::copy_file(folder / "pictures" / "rex.png", data.Path() / "decks" / "other" / "pictures" / "rex.png");
  fs::copy_file(folder / "pictures" / "rex.png", data.Path() / "secret.png");
  fs::create_symlink(data.Path() / "secret.png", folder / "pictures" / "link.png");
  // Here the link is the folder and rex.png behind it is an ordinary file, so a check of the last
  // path part alone would let "linked/rex.png" through.
  fs::create_directory_symlink(data.Path() / "decks" / "other" / "pictures", folder / "linked");
  test::WriteBytes(folder / "deck.json", DeckJson("ours", GetParam().sprite));

  scr_level* deck = Deck("ours");
  // A refused path costs the card its sprite, not the deck its load: the deck is still returned
  // with its entry in place.
  ASSERT_NE(deck, nullptr);
  EXPECT_EQ(deck->entries.at(0).sprite, nullptr);
  ASSERT_FALSE(assets().Problems().empty());
  EXPECT_NE(assets().Problems().front().find(GetParam().problem), std::string::npos) << assets().Problems().front();
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with".
  // The message must lead with the deck file, the object, its component type and the field,
  // counting entries from 0.
  EXPECT_EQ(assets().Problems().front().rfind("own:ours/deck.json: object \"ours\" (scr_level): field "
                                              "\"entries[0].sprite\": ", 0), 0u)
      << assets().Problems().front();
}

// The first three cases are refused for the path as written, and the message quotes it unchanged.
// The last three are first placed below own:ours/, and the message names the resulting path: two
// meet a link there, one finds no file.
INSTANTIATE_TEST_SUITE_P(
    Paths, OwnDeckConfinementTest,
    ::testing::Values(
        ConfinedCase{"ParentFolder", "../other/pictures/rex.png", "\"../other/pictures/rex.png\" is not a path inside the deck's folder"},
        ConfinedCase{"Absolute", "/etc/passwd", "\"/etc/passwd\" is not a path inside the deck's folder"},
        ConfinedCase{"AnotherOwnDeck", "own:other/pictures/rex.png", "is not a path inside the deck's folder"},
        ConfinedCase{"LinkedFile", "pictures/link.png", "own:ours/pictures/link.png: is a link"},
        ConfinedCase{"LinkedFolder", "linked/rex.png", "own:ours/linked/rex.png: is a link"},
        // A path of the asset folder is not one of the deck's own.
        ConfinedCase{"BuiltInPicture", "cards/fixture_bus.png", "own:ours/cards/fixture_bus.png: file not found"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(OwnDeckFolderTest, ABuiltInDeckKeepsItsNameAndHiddenOrLinkedFoldersAreNoDecks) {
  fs::create_directories(data.Path() / "decks" / "fixture_farm");
  // An own deck with the name of a built-in one. It must neither show up among the own decks nor
  // take over the name, which still leads to decks/fixture_farm.json.
  test::WriteBytes(data.Path() / "decks" / "fixture_farm" / "deck.json", DeckJson("fixture_farm", "pictures/x.png"));
  fs::create_directories(data.Path() / "decks" / ".ours.partial");
  // A complete deck file inside a folder whose name starts with a dot. It even calls itself
  // "ours", so listing it would be noticed.
  test::WriteBytes(data.Path() / "decks" / ".ours.partial" / "deck.json", DeckJson("ours", "pictures/rex.png"));
  test::WriteBytes(folder / "deck.json", DeckJson("ours", "pictures/rex.png"));
  // The link leads to a perfectly good deck, so being a link is the one reason left for skipping
  // it.
  fs::create_directory_symlink(folder, data.Path() / "decks" / "linked");

  EXPECT_EQ(assets().OwnDeckNames(), std::vector<std::string>{"ours"});
  EXPECT_EQ(assets().ResourceFile("fixture_farm"), "decks/fixture_farm.json");
  EXPECT_EQ(assets().ResourceFile("linked"), "");
  EXPECT_EQ(assets().FindResource("linked"), nullptr);
}

TEST_F(OwnDeckFolderTest, OwnDecksFollowTheBuiltInOnesInTheirCoversOrder) {
  // Each with a card it can show: a deck without one gets no tile.
  auto covered = [&](const std::string& name, int order) {
    fs::create_directories(data.Path() / "decks" / name / "pictures");
    fs::copy_file(folder / "pictures" / "rex.png", data.Path() / "decks" / name / "pictures" / "rex.png");
    test::WriteBytes(data.Path() / "decks" / name / "deck.json",
                     R"({ "name": ")" + name + R"(", "components": [ { "type": "scr_level", "entries": [
                          { "cardName": "Rex", "sprite": "pictures/rex.png", "questions": [ { "question": "Who?" } ] } ] },
                        { "type": "scr_DeckCover", "title": "T", "order": )" + std::to_string(order) + "} ] }");
  };
  // The lower order comes first: -5 puts "zebra" ahead of "apple" with 3, against the alphabet.
  // The negative value also tests that the order sorts own decks among themselves and does not
  // lift one over the built-in decks.
  covered("zebra", -5);
  covered("apple", 3);
  test::WriteBytes(folder / "deck.json", DeckJson("ours", "pictures/rex.png"));  // no cover: last
  const std::vector<DeckListing> listed = ListDecks(engine());
  // Three own decks and at least one built-in. The unsigned subtractions below, size() - 3 and
  // size() - 4, would wrap around to huge indexes on a shorter list.
  ASSERT_GE(listed.size(), 4u);
  std::vector<std::string> last;
  for (std::size_t i = listed.size() - 3; i < listed.size(); ++i) last.push_back(listed[i].name);
  EXPECT_EQ(last, (std::vector<std::string>{"zebra", "apple", "ours"}));
  // The entry just before the last three, which has to be a built-in deck.
  EXPECT_NE(listed[listed.size() - 4].name, "zebra") << "a low order does not put an own deck before a built-in one";
}

TEST_F(OwnDeckFolderTest, AChangedDeckIsReadAgain) {
  test::WriteBytes(folder / "deck.json", DeckJson("ours", "pictures/rex.png", "Rex"));
  ASSERT_NE(Deck("ours"), nullptr);
  EXPECT_EQ(Deck("ours")->entries.at(0).cardName, "Rex");
  test::WriteBytes(folder / "deck.json", DeckJson("ours", "pictures/rex.png", "Fido"));
  // Both writes can land within one tick of the file system's clock and leave the same time on the
  // file. Moving the time two seconds ahead makes the change visible whatever the clock's
  // resolution.
  fs::last_write_time(folder / "deck.json", fs::last_write_time(folder / "deck.json") + std::chrono::seconds(2));
  ASSERT_NE(Deck("ours"), nullptr);
  EXPECT_EQ(Deck("ours")->entries.at(0).cardName, "Fido");
}

// While the tool or the corner holds the deck for a change, the game keeps the
// deck it has; once the writer is done, the change is read.
TEST_F(OwnDeckFolderTest, AChangedDeckIsReadAgainOnlyOnceItsWriterIsDone) {
  test::WriteBytes(folder / "deck.json", DeckJson("ours", "pictures/rex.png", "Rex"));
  ASSERT_NE(Deck("ours"), nullptr);
  std::string problem;
  // Take yields an empty optional and fills the problem text when the lock cannot be had. The lock
  // lasts as long as the object, so it is held until the reset below.
  std::optional<decks::DeckLock> writer = decks::DeckLock::Take(folder.string(), problem);
  ASSERT_TRUE(writer) << problem;
  test::WriteBytes(folder / "deck.json", DeckJson("ours", "pictures/rex.png", "Fido"));
  fs::last_write_time(folder / "deck.json", fs::last_write_time(folder / "deck.json") + std::chrono::seconds(2));
  // The load must not fail while the lock is held: it hands back the deck read earlier, still with
  // "Rex".
  ASSERT_NE(Deck("ours"), nullptr);
  EXPECT_EQ(Deck("ours")->entries.at(0).cardName, "Rex") << "read while the writer holds it";
  // Destroying the lock ends the writer's hold. The file is not touched again afterwards, so the
  // next load has to notice the change that was waiting all along.
  writer.reset();
  ASSERT_NE(Deck("ours"), nullptr);
  EXPECT_EQ(Deck("ours")->entries.at(0).cardName, "Fido");
}

TEST_F(OwnDeckFolderTest, ABrokenDeckFileIsReportedByLineAndColumn) {
  // The stray comma is on the third line: two spaces, the 12 characters of "components" with its
  // quotes, a colon, a space, the bracket and a space make 18, so the comma is column 19.
  test::WriteBytes(folder / "deck.json", "{\n  \"name\": \"ours\",\n  \"components\": [ ,\n}");
  EXPECT_EQ(Deck("ours"), nullptr);
  ASSERT_EQ(assets().Problems().size(), 1u);
  // Only the start of the message is compared, up to the opening bracket, so the JSON parser's own
  // wording is free to differ.
  EXPECT_EQ(assets().Problems().front().rfind("own:ours/deck.json:3:19: not valid JSON (", 0), 0u)
      << assets().Problems().front();
}

// The board leaves a deck it cannot read out and says so to the grown-ups, by the
// deck's name, once however often the board is made; the good decks stay listed.
TEST_F(OwnDeckFolderTest, ADeckLeftOutOfTheBoardIsNamedInANotice) {
  test::WriteBytes(folder / "deck.json", DeckJson("ours", "pictures/rex.png"));
  fs::create_directories(data.Path() / "decks" / "broken");
  test::WriteBytes(data.Path() / "decks" / "broken" / "deck.json", "{ \"name\": \"broken\", \"components\": [ ,");
  // Two boards are made so that a notice added on each visit would appear twice and fail the exact
  // comparison below.
  for (int visit = 0; visit < 2; ++visit) {
    const std::vector<DeckListing> listed = ListDecks(engine());
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.back().name, "ours");
  }
  EXPECT_EQ(engine().GetNotices().All(),
            std::vector<std::string>{"Your deck \"broken\" was left out: it cannot be read or played."});
}

// A deck the child could not play gets no tile, and the log says which and why;
// so does a deck whose title a tile cannot show.
TEST_F(OwnDeckFolderTest, ADeckThatCannotBePlayedGetsNoTileAndALine) {
  // Writes deck.json but no pictures folder. A deck made here has a usable card only if the test
  // adds the picture itself.
  const auto deckOf = [&](const std::string& name, const std::string& entries, const std::string& title = "T") {
    fs::create_directories(data.Path() / "decks" / name);
    test::WriteBytes(data.Path() / "decks" / name / "deck.json",
                     R"({ "name": ")" + name + R"(", "components": [ { "type": "scr_level", "entries": [)" + entries +
                         R"(] }, { "type": "scr_DeckCover", "title": ")" + title + R"(" } ] })");
  };
  const std::string card = R"({ "cardName": "Rex", "sprite": "pictures/rex.png", "questions": [ { "question": "Who?" } ] })";
  deckOf("empty", "");
  deckOf("nopictures", card);  // its pictures/ folder is gone
  // One character over the limit of 40. The picture is supplied below, so the title is the sole
  // reason for leaving this deck out.
  deckOf("longtitle", card, std::string(41, 'T'));
  fs::create_directories(data.Path() / "decks" / "longtitle" / "pictures");
  fs::copy_file(folder / "pictures" / "rex.png", data.Path() / "decks" / "longtitle" / "pictures" / "rex.png");
  test::WriteBytes(folder / "deck.json", DeckJson("ours", "pictures/rex.png"));
  const std::vector<DeckListing> listed = ListDecks(engine());
  // Looks for a piece of text in any collected log line, since other lines may be logged around
  // it.
  const auto logged = [&](const std::string& part) {
    return std::any_of(logs.begin(), logs.end(), [&](const LogLine& l) { return l.text.find(part) != std::string::npos; });
  };

  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed.back().name, "ours");
  for (const DeckListing& d : listed)
    EXPECT_TRUE(d.name != "empty" && d.name != "nopictures" && d.name != "longtitle") << d.name;
  EXPECT_TRUE(logged("own:empty/deck.json: the deck has no cards; the deck gets no tile"));
  EXPECT_TRUE(logged("own:nopictures/deck.json: no card of the deck can be played"));
  EXPECT_TRUE(logged("own:longtitle/deck.json: the scr_DeckCover's field \"title\" is 41 characters long; at most 40 fit"));
}

// Deck files the lists leave out are each named once in the log, however often
// the lists are made: own decks whose deck.json is missing, a folder, a pipe or a
// link, and built-in deck files that are a folder or a link leading nowhere.
TEST(DeckListsTest, EveryDeckFileLeftOutIsNamedOnce) {
  // This test builds its own engine on two empty folders instead of using the fixture, so the
  // expected log can be given in full. The folders are declared before the engine and therefore
  // outlive it.
  test::TempDir assets, data;
  fs::create_directories(assets.Path() / "decks" / "folder.json");
  fs::create_symlink(assets.Path() / "nowhere.json", assets.Path() / "decks" / "dangling.json");
  const fs::path decks = data.Path() / "decks";
  // All four folders are created, but "missing" gets nothing inside, which makes its deck.json the
  // absent one.
  for (const char* name : {"missing", "folder", "pipe", "link"}) fs::create_directories(decks / name);
  fs::create_directories(decks / "folder" / "deck.json");
  // Opening a named pipe for reading normally blocks until someone writes to it. The lists have to
  // look at the kind of file before opening it, or this test would hang.
  ASSERT_EQ(mkfifo((decks / "pipe" / "deck.json").c_str(), 0644), 0);
  // The link's target exists, unlike that of dangling.json, so this deck is refused for being a
  // link and not for a missing file.
  test::WriteBytes(data.Path() / "elsewhere.json", "{}");
  fs::create_symlink(data.Path() / "elsewhere.json", decks / "link" / "deck.json");
  EngineConfig config;
  config.assetsDir = assets.Path().string();
  config.dataDir = data.Path().string();
  config.echoLog = false;
  Engine engine(config);
  std::vector<std::string> lines;
  engine.GetLog().AddSink([&](const LogLine& line) { lines.push_back(line.text); });

  for (int twice = 0; twice < 2; ++twice) {
    EXPECT_TRUE(engine.GetAssets().ResourceNames().empty());
    EXPECT_TRUE(engine.GetAssets().OwnDeckNames().empty());
  }

  // Folders are read in no guaranteed order, so the lines are sorted before the comparison. The
  // expected list is in the same order, and a repeated or extra line would make it fail.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "decks/dangling.json: not a file (a link that leads nowhere, or a device); the deck is left out",
                       "decks/folder.json: is a folder, not a file; the deck is left out",
                       "own:folder/deck.json: not a file; the deck is left out",
                       "own:link/deck.json: is a link; put the file itself in the deck's folder; the deck is left out",
                       "own:missing/deck.json: file not found; the deck is left out",
                       "own:pipe/deck.json: not a file; the deck is left out",
                   }));
}

// A cover without a clip (a deck made before new decks had their title spoken)
// still has its name heard when it is picked: the offline voice says the title.
TEST_F(OwnDeckFolderTest, ACoverWithoutAClipHasItsTitleSpoken) {
  // The cover has a title but no clip field, so a clip found on it later can only have been made
  // from the title.
  test::WriteBytes(folder / "deck.json", R"({ "name": "ours", "components": [ { "type": "scr_level", "entries": [
      { "cardName": "Rex", "sprite": "pictures/rex.png", "questions": [ { "question": "Who?" } ] } ] },
      { "type": "scr_DeckCover", "title": "Our dog" } ] })");
  const std::vector<DeckListing> listed = ListDecks(engine());
  ASSERT_EQ(listed.back().name, "ours");
  ASSERT_NE(listed.back().cover, nullptr);
  const ClipPtr clip = listed.back().cover->clip;
  ASSERT_NE(clip, nullptr);
  // A length check rules out an empty or near-empty clip, which the null check above would accept.
  EXPECT_GT(clip->Length(), 0.3) << "two words take a while to say";
  EXPECT_EQ(ListDecks(engine()).back().cover->clip, clip) << "said once, kept for the next board";
}

}  // namespace
}  // namespace kc
