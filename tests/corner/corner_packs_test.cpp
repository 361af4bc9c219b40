// Decks passed on from the corner, on the shipped corner template over a real data
// folder: ImportPack's checks and names (all or nothing), and the corner's "Share"
// and "Add a deck from a file" with a PackExchange whose picks the test makes.
#include "corner/pack_import.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corner/corner_fixture.h"
#include "corner/scr_Corner.h"
#include "corner/scr_CornerPacks.h"
#include "own_decks/deck_editor.h"
#include "own_decks/deck_file.h"
#include "own_decks/deck_folder.h"
#include "own_decks/deck_pack.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/text_label.h"
#include "platform/store/pack_exchange.h"
#include "support/deck_media_fixture.h"
#include "support/engine_fixture.h"
#include "ui/CameraRatioAdjustor.h"

namespace {

namespace fs = std::filesystem;

class FakePackExchange final : public kc::PackExchange {
 public:
  std::vector<std::pair<std::string, std::string>> offered;  // path, file name
  std::vector<std::string> offeredBytes;
  int picks = 0;
  std::string picked;

  void Offer(const std::string& path, const std::string& fileName) override {
    offered.emplace_back(path, fileName);
    offeredBytes.push_back(kc::test::ReadBytes(path));
  }
  void Pick() override { ++picks; }
  std::string TakePicked() override { return std::exchange(picked, ""); }
};

class CornerPacksTest : public kc::test::CornerFixture {
 protected:
  // The own decks' folder names.
  std::vector<std::string> Decks() const { return kc::decks::OwnDeckNames(DataDir()); }
  // Nothing of a refused import is left in the decks folder, hidden or not.
  std::vector<std::string> EverythingInDecks() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kc::decks::DecksFolder(DataDir())))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Pack(const std::string& deck) {
    const std::string pack = (scratch.Path() / (deck + ".zip")).string();
    EXPECT_EQ(kc::decks::ExportDeck(kc::decks::DeckFolder(DataDir(), deck), pack), "");
    return pack;
  }
  std::string Zip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
    const fs::path file = scratch.Path() / name;
    int code = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    EXPECT_NE(zip, nullptr);
    for (const auto& [entry, bytes] : entries) {
      zip_source_t* source = zip_source_buffer(zip, strdup(bytes.c_str()), bytes.size(), 1);
      EXPECT_GE(zip_file_add(zip, entry.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    EXPECT_EQ(zip_close(zip), 0);
    return file.string();
  }

  std::string Problem() { return TextOf("Problem"); }
  FakePackExchange& WithExchange() {
    auto made = std::make_unique<FakePackExchange>();
    FakePackExchange& exchange = *made;
    engine().SetPackExchange(std::move(made));
    return exchange;
  }

  kc::test::TempDir scratch;
};

// ---- ImportPack -------------------------------------------------------------------

TEST_F(CornerPacksTest, AnExportedDeckComesBackUnderItsNameOrTheFirstFreeOne) {
  const std::string farm = DeckWithCards("Farm", {"Cow", "Pig"});
  const std::string pack = Pack(farm);
  fs::remove_all(kc::decks::DeckFolder(DataDir(), farm));

  kc::corner::PackImport first = kc::corner::ImportPack(DataDir(), KC_ASSETS_DIR, pack);
  ASSERT_TRUE(first.ok) << (first.problems.empty() ? "" : first.problems.front());
  EXPECT_EQ(first.name, farm);
  kc::corner::PackImport second = kc::corner::ImportPack(DataDir(), KC_ASSETS_DIR, pack);
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(second.name, farm + "-2");
  EXPECT_EQ(Decks(), (std::vector<std::string>{farm, farm + "-2"}));

  std::vector<kc::decks::CardSummary> cards;
  std::string problem;
  ASSERT_TRUE(Editor().Cards(farm + "-2", cards, problem)) << problem;
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[1].name, "Pig");
  nlohmann::json deck;
  ASSERT_TRUE(kc::decks::ReadDeckFile(kc::decks::DeckFolder(DataDir(), farm + "-2") + "/deck.json", deck, problem));
  EXPECT_EQ(deck.value("name", ""), farm + "-2") << "the board stores the root's name when the deck is picked";
}

TEST_F(CornerPacksTest, ABuiltInDecksNameIsNotTaken) {
  const std::string pack = Pack(DeckWithCards("Farm", {"Cow"}));
  // The same pack, its deck calling itself by a built-in deck's name.
  const std::string renamed = (scratch.Path() / "animals.zip").string();
  {
    const fs::path unpacked = scratch.Path() / "unpacked";
    ASSERT_TRUE(kc::decks::UnpackDeck(pack, unpacked.string()).ok);
    nlohmann::json deck;
    std::string error;
    ASSERT_TRUE(kc::decks::ReadDeckFile((unpacked / "deck.json").string(), deck, error)) << error;
    deck["name"] = "animals";
    ASSERT_TRUE(kc::decks::WriteDeckFile((unpacked / "deck.json").string(), deck, error)) << error;
    ASSERT_EQ(kc::decks::ExportDeck(unpacked.string(), renamed), "");
  }
  const kc::corner::PackImport imported = kc::corner::ImportPack(DataDir(), KC_ASSETS_DIR, renamed);
  ASSERT_TRUE(imported.ok);
  EXPECT_EQ(imported.name, "animals-2");
}

TEST_F(CornerPacksTest, ARefusedPackLeavesNothingAndSaysWhy) {
  const std::string farm = DeckWithCards("Farm", {"Cow"});
  const std::vector<std::string> before = EverythingInDecks();
  const std::string notAZip = (scratch.Path() / "photo.zip").string();
  kc::test::WriteBytes(notAZip, "\x89PNG not a zip at all");
  struct Case {
    const char* name;
    std::string pack;
    std::string said;  // in the last problem
  };
  const Case cases[] = {
      {"not a zip", notAZip, "not a deck pack"},
      {"an entry outside the deck's folder", Zip("escape.zip", {{"deck.json", "{}"}, {"../evil.txt", "x"}}),
       "outside the deck's folder"},
      {"no deck.json", Zip("empty.zip", {{"pictures/a.png", "x"}}), "holds no deck.json that is a deck"},
      {"a deck.json that is not a deck", Zip("junk.zip", {{"deck.json", "[1, 2]"}}), "holds no deck.json that is a deck"},
      {"a deck whose cards cannot be played", Zip("lost.zip", {{"deck.json", R"({"name": "lost", "components":
          [{"type": "scr_level", "entries": [{"cardName": "Ghost", "sprite": {"image": "pictures/none.png"}}]}]})"}}),
       "the game cannot play this deck"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kc::corner::PackImport imported = kc::corner::ImportPack(DataDir(), KC_ASSETS_DIR, c.pack);
    EXPECT_FALSE(imported.ok);
    ASSERT_FALSE(imported.problems.empty());
    EXPECT_NE(imported.problems.back().find(c.said), std::string::npos) << imported.problems.back();
    EXPECT_NE(imported.problems.back().find(c.pack), std::string::npos) << "names the pack";
    EXPECT_EQ(EverythingInDecks(), before);
  }
  EXPECT_EQ(Decks(), std::vector<std::string>{farm});
}

// ---- The corner's buttons ---------------------------------------------------------

TEST_F(CornerPacksTest, WithoutAWayToPassPacksOnTheButtonsStayHidden) {
  DeckWithCards("Farm", {"Cow"});
  Open();
  EXPECT_FALSE(Shown("btn_AddFromFile"));
  Tap("btn_Open1");
  EXPECT_FALSE(Shown("btn_Share"));
}

TEST_F(CornerPacksTest, ShareOffersTheDecksPackAndAPickedPackIsAdded) {
  FakePackExchange& exchange = WithExchange();
  const std::string farm = DeckWithCards("Farm", {"Cow", "Pig"});
  Open();
  EXPECT_TRUE(Shown("btn_AddFromFile"));
  EXPECT_FALSE(Shown("btn_Share")) << "a deck is shared from its own list";
  Tap("btn_Open1");
  ASSERT_TRUE(Shown("btn_Share"));
  EXPECT_FALSE(Shown("btn_AddFromFile"));
  Tap("btn_Share");
  ASSERT_EQ(exchange.offered.size(), 1u);
  EXPECT_EQ(exchange.offered[0].second, farm + ".zip");

  // The offered pack, picked back in: a second deck, shown in the list at once.
  const fs::path again = scratch.Path() / "from-the-share-sheet.zip";
  kc::test::WriteBytes(again, exchange.offeredBytes[0]);
  Tap("btn_Back");
  Tap("btn_AddFromFile");
  EXPECT_EQ(exchange.picks, 1);
  exchange.picked = again.string();
  Step();
  EXPECT_EQ(Decks(), (std::vector<std::string>{farm, farm + "-2"}));
  EXPECT_EQ(corner->Decks().size(), 2u);
  EXPECT_EQ(Problem(), "");
  EXPECT_FALSE(fs::exists(again)) << "the picked copy is not kept";

  // A file that is no pack: said, and nothing added.
  const fs::path photo = scratch.Path() / "photo.zip";
  kc::test::WriteBytes(photo, "not a zip");
  exchange.picked = photo.string();
  Step();
  EXPECT_EQ(Problem().rfind("The file was not added: ", 0), 0u) << Problem();
  EXPECT_EQ(Decks().size(), 2u);
}

}  // namespace
