// Decks passed on from the corner, on the shipped corner template over a real data
// folder: "Share" and "Add a deck from a file" with a PackExchange whose picks the
// test makes (the import's own checks are tests/own_decks/pack_import_test.cpp's).
#include "corner/scr_CornerPacks.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "corner/corner_fixture.h"
#include "corner/scr_Corner.h"
#include "own_decks/deck_folder.h"
#include "platform/core/engine.h"
#include "platform/store/pack_exchange.h"
#include "support/deck_media_fixture.h"
#include "support/engine_fixture.h"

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

  std::string Problem() { return TextOf("Problem"); }
  FakePackExchange& WithExchange() {
    auto made = std::make_unique<FakePackExchange>();
    FakePackExchange& exchange = *made;
    engine().SetPackExchange(std::move(made));
    return exchange;
  }

  kc::test::TempDir scratch;
};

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
