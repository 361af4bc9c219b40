// The corner's storage line and its share of the decks between windows, on the
// shipped corner template over a real data folder, with a DataStorage whose answers
// the test sets (as the browser's would be): what the line says and in which
// colour, a corner that takes no change while another window has the decks, and
// lists read again when the data folder was.
#include "corner/scr_CornerStorage.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corner/corner_fixture.h"
#include "corner/scr_Corner.h"
#include "own_decks/deck_editor.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/text_label.h"
#include "support/engine_fixture.h"
#include "support/fake_data_storage.h"
#include "ui/CameraRatioAdjustor.h"

namespace {

namespace fs = std::filesystem;
using Editing = kc::DataStorage::Editing;

class CornerStorageTest : public kc::test::CornerFixture {
 protected:
  CornerStorageTest() {
    auto made = std::make_unique<kc::test::FakeDataStorage>();
    storage = made.get();
    engine().SetDataStorage(std::move(made));
  }

  // Made by "another window": straight in the data folder.
  std::string DeckMadeElsewhere(const std::string& title) {
    std::string name, problem;
    EXPECT_TRUE(Editor().NewDeck(title, name, problem)) << problem;
    return name;
  }
  const kc::TextLabel& Label(const std::string& child) {
    return *corner->GetObject().FindChild(child)->GetComponent<kc::TextLabel>();
  }

  kc::test::FakeDataStorage* storage = nullptr;
};

TEST_F(CornerStorageTest, TheLineSaysWhyNothingIsKeptFirstThenAnotherWindowThenTheRoom) {
  Open();
  const kc::Color lineColour = Label("StorageLine").color;
  const kc::Color problemColour = Label("Problem").color;
  ASSERT_NE(lineColour, problemColour);
  const std::string notKept = "This browser is not keeping your decks: its storage for this page is full.";
  const std::string room = "This browser keeps your decks for good. The game uses 12 MB; 1.2 GB is left.";
  struct Case {
    const char* name;
    std::string problem;
    Editing editing;
    std::string line;
    std::string shown;
    bool red;
  };
  const Case cases[] = {
      {"nothing known yet", "", Editing::Here, "", "", false},
      {"kept, with the room", "", Editing::Here, room, room, false},
      {"another window has the decks", "", Editing::Elsewhere, room, scr_CornerStorage::kElsewhere, false},
      {"not kept, whoever has the decks", notKept, Editing::Elsewhere, room, notKept, true},
      {"kept again", "", Editing::Here, room, room, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storage->problem = c.problem;
    storage->editing = c.editing;
    storage->line = c.line;
    Step();
    EXPECT_EQ(Label("StorageLine").Text(), c.shown);
    EXPECT_EQ(Label("StorageLine").color, c.red ? problemColour : lineColour);
  }
}

TEST_F(CornerStorageTest, WhileAnotherWindowHasTheDecksNothingChangesUntilItIsThisWindowsTurn) {
  DeckMadeElsewhere("Farm");
  storage->answer = Editing::Elsewhere;
  Open();
  EXPECT_EQ(storage->asks, 1);
  ASSERT_EQ(corner->Decks().size(), 1u);
  Tap("btn_Add");
  EXPECT_FALSE(Shown("NameEntry")) << "no new deck while another window changes them";
  Tap("btn_Delete1");
  EXPECT_FALSE(Shown("Confirm"));
  Tap("btn_Rename1");
  EXPECT_FALSE(Shown("NameEntry"));

  // The other window added a deck and let go; this one read the folder again.
  DeckMadeElsewhere("Zoo");
  storage->editing = Editing::Here;
  storage->rereads = 1;
  Step();
  ASSERT_EQ(corner->Decks().size(), 2u) << "the list is read again";
  EXPECT_EQ(Label("StorageLine").Text(), "");
  Tap("btn_Add");
  EXPECT_TRUE(Shown("NameEntry"));
}

TEST_F(CornerStorageTest, ADeckDeletedInAnotherWindowLeavesItsCardListForTheDecks) {
  const std::string farm = DeckMadeElsewhere("Farm");
  Open();
  Tap("btn_Open1");
  ASSERT_EQ(corner->Showing(), scr_Corner::View::Cards);
  fs::remove_all(data.Path() / "decks" / farm);
  storage->rereads = 1;
  Step();
  EXPECT_EQ(corner->Showing(), scr_Corner::View::Decks);
  EXPECT_TRUE(corner->Decks().empty());
}

TEST_F(CornerStorageTest, ClosingTheCornerLetsTheDecksGo) {
  Open();
  EXPECT_EQ(storage->asks, 1);
  EXPECT_EQ(storage->editing, Editing::Here);
  Tap("btn_CloseCorner");
  Step();
  EXPECT_EQ(storage->leaves, 1);
  EXPECT_EQ(storage->editing, Editing::None);
}

}  // namespace
