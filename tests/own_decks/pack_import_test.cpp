// A deck added from a pack, as the deck tool's import-pack and the corner's "Add a
// deck from a file" both do it: every check, all or nothing, and the two ways of
// naming (the tool refuses a taken name, the corner takes the first free one).
#include "own_decks/pack_import.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "own_decks/deck_editor.h"
#include "own_decks/deck_file.h"
#include "own_decks/deck_folder.h"
#include "own_decks/deck_pack.h"
#include "support/deck_media_fixture.h"
#include "support/engine_fixture.h"
#include "support/own_deck_packs.h"

namespace kc::decks {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder: decks live under its data folder, while packs and
// unpacked files lie beside it, so making a pack never changes what EverythingInDecks lists.
class PackImportTest : public ::testing::Test {
 protected:
  std::string DataDir() const { return (dir.Path() / "data").string(); }
  std::string DeckWithCards(const std::string& title, const std::vector<std::string>& cards) {
    return test::MakeDeckWithCards(DataDir(), KC_ASSETS_DIR, title, cards);
  }
  std::string Pack(const std::string& deck) {
    // The pack lies outside the data folder, so it is still there after a test removes the deck it
    // came from. ExportDeck answers with a problem text, and an empty one means success.
    const std::string pack = (dir.Path() / (deck + ".zip")).string();
    EXPECT_EQ(ExportDeck(DeckFolder(DataDir(), deck), pack), "");
    return pack;
  }
  std::string Zip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
    const fs::path file = dir.Path() / name;
    test::WriteZip(file, entries);
    return file.string();
  }
  PackImport Import(const std::string& pack, bool firstFreeName, const std::string& name = "") {
    // An empty name leaves the choice to the name the pack's deck carries. firstFreeName picks
    // between the two ways: true goes on to a free name when that one is taken, false refuses.
    PackImportRequest request;
    request.dataDir = DataDir();
    request.assetsDir = KC_ASSETS_DIR;
    request.packFile = pack;
    request.name = name;
    request.firstFreeName = firstFreeName;
    return ImportPack(request);
  }
  std::vector<std::string> Decks() const { return OwnDeckNames(DataDir()); }
  // Nothing of a refused import is left in the decks folder, hidden or not.
  std::vector<std::string> EverythingInDecks() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(DecksFolder(DataDir())))
      names.push_back(entry.path().filename().string());
    // directory_iterator lists entries in no set order, so they are sorted; otherwise a before and
    // after comparison could fail though nothing changed.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The deck's own name in its deck.json (the root's, which the board stores).
  std::string StoredName(const std::string& deck) {
    nlohmann::json json;
    std::string problem;
    EXPECT_TRUE(ReadDeckFile(DeckFolder(DataDir(), deck) + "/deck.json", json, problem)) << problem;
    return json.value("name", "");
  }

  test::TempDir dir;
};

TEST_F(PackImportTest, AnExportedDeckComesBackWholeUnderItsNameOrTheFirstFreeOne) {
  const std::string farm = DeckWithCards("Farm", {"Cow", "Pig"});
  const std::string pack = Pack(farm);
  // With the deck gone its name is free again, so the first import gets it as it is. The second
  // import then finds it taken and gets the same name with -2.
  fs::remove_all(DeckFolder(DataDir(), farm));

  const PackImport first = Import(pack, true);
  ASSERT_TRUE(first.ok) << (first.problems.empty() ? "" : first.problems.front());
  EXPECT_EQ(first.name, farm);
  EXPECT_EQ(first.report.cards, 2);
  EXPECT_EQ(first.report.playable, 2);
  const PackImport second = Import(pack, true);
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(second.name, farm + "-2");
  EXPECT_EQ(Decks(), (std::vector<std::string>{farm, farm + "-2"}));

  // Reading the second deck through DeckEditor shows that its cards came too, in the order they
  // were made: Cow is cards[0] and Pig cards[1].
  std::vector<CardSummary> cards;
  std::string problem;
  ASSERT_TRUE(DeckEditor(DataDir(), KC_ASSETS_DIR).Cards(farm + "-2", cards, problem)) << problem;
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[1].name, "Pig");
  EXPECT_EQ(StoredName(farm + "-2"), farm + "-2") << "the board stores the root's name when the deck is picked";
}

// The tool's way: the name asked for, and a taken or built-in one refused with
// nothing changed.
TEST_F(PackImportTest, WithoutTheFirstFreeNameATakenOrBuiltInNameIsRefused) {
  const std::string farm = DeckWithCards("Farm", {"Cow"});
  const std::string pack = Pack(farm);
  const std::vector<std::string> before = EverythingInDecks();

  // No name is asked for, so the pack's own name is used, and the deck it came from still holds
  // that name.
  const PackImport taken = Import(pack, false);
  EXPECT_FALSE(taken.ok);
  ASSERT_FALSE(taken.problems.empty());
  EXPECT_NE(taken.problems.back().find("a deck called \"" + farm + "\" exists already"), std::string::npos)
      << taken.problems.back();
  const PackImport builtIn = Import(pack, false, "animals");
  EXPECT_FALSE(builtIn.ok);
  ASSERT_FALSE(builtIn.problems.empty());
  EXPECT_NE(builtIn.problems.back().find("a built-in deck is called \"animals\""), std::string::npos)
      << builtIn.problems.back();
  // One check after both refusals covers both: a folder left by either, even a hidden half-made
  // one, would make the lists differ.
  EXPECT_EQ(EverythingInDecks(), before);

  const PackImport asked = Import(pack, false, "our-farm");
  ASSERT_TRUE(asked.ok) << asked.problems.front();
  EXPECT_EQ(asked.name, "our-farm");
  EXPECT_EQ(StoredName("our-farm"), "our-farm");
}

// A built-in deck's name counts as taken even though no own deck in the data folder has it, so
// animals becomes animals-2.
TEST_F(PackImportTest, ABuiltInDecksNameGivesTheFirstFreeOne) {
  const std::string pack = Pack(DeckWithCards("Farm", {"Cow"}));
  // The same pack, its deck calling itself by a built-in deck's name.
  const std::string renamed = (dir.Path() / "animals.zip").string();
  {
    // Unpacks the pack, changes only the name in deck.json and packs it again, so everything else
    // in it stays a valid deck.
    const fs::path unpacked = dir.Path() / "unpacked";
    ASSERT_TRUE(UnpackDeck(pack, unpacked.string()).ok);
    nlohmann::json deck;
    std::string error;
    ASSERT_TRUE(ReadDeckFile((unpacked / "deck.json").string(), deck, error)) << error;
    deck["name"] = "animals";
    ASSERT_TRUE(WriteDeckFile((unpacked / "deck.json").string(), deck, error)) << error;
    ASSERT_EQ(ExportDeck(unpacked.string(), renamed), "");
  }
  const PackImport imported = Import(renamed, true);
  ASSERT_TRUE(imported.ok);
  EXPECT_EQ(imported.name, "animals-2");
}

TEST_F(PackImportTest, ARefusedPackLeavesNothingAndSaysWhy) {
  const std::string farm = DeckWithCards("Farm", {"Cow"});
  const std::vector<std::string> before = EverythingInDecks();
  const std::string notAZip = (dir.Path() / "photo.zip").string();
  test::WriteBytes(notAZip, "\x89PNG not a zip at all");
  struct Case {
    const char* name;
    std::string pack;
    std::string said;  // in the last problem
  };
  // The cases run from the container inwards: the zip itself, its entry paths, a missing
  // deck.json, a deck.json of the wrong shape, and last a well-formed deck whose only card names a
  // picture the pack lacks.
  const Case cases[] = {
      {"not a zip", notAZip, "not a deck pack"},
      {"an entry outside the deck's folder", Zip("escape.zip", {{"deck.json", "{}"}, {"../evil.txt", "x"}}),
       "outside the deck's folder"},
      {"no deck.json", Zip("empty.zip", {{"pictures/a.png", "x"}}), "deck.json: "},
      {"a deck.json that is not a deck", Zip("junk.zip", {{"deck.json", "[1, 2]"}}), "deck.json: not a deck file"},
      {"a deck whose cards cannot be played", Zip("lost.zip", {{"deck.json", R"({"name": "lost", "components":
          [{"type": "scr_level", "entries": [{"cardName": "Ghost", "sprite": {"image": "pictures/none.png"}}]}]})"}}),
       "the game cannot play this deck"},
  };
  for (const bool firstFreeName : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (firstFreeName ? ", the corner's way" : ", the tool's way"));
      const PackImport imported = Import(c.pack, firstFreeName);
      EXPECT_FALSE(imported.ok);
      ASSERT_FALSE(imported.problems.empty());
      const std::string& last = imported.problems.back();
      EXPECT_NE(last.find(c.said), std::string::npos) << last;
      // rfind with position 0 matches only at the start, so this asks that the message begins with
      // the pack's path.
      EXPECT_EQ(last.rfind(c.pack + ": ", 0), 0u) << "names the pack: " << last;
      EXPECT_NE(last.find("no deck was added"), std::string::npos) << last;
      EXPECT_EQ(EverythingInDecks(), before);
    }
  }
  // After ten refusals, five packs each tried both ways, the deck made at the start is still the
  // only one.
  EXPECT_EQ(Decks(), std::vector<std::string>{farm});
}

}  // namespace
}  // namespace kc::decks
