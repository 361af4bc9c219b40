// The grown-ups' corner, cloned from the shipped template over a real data folder:
// decks made, renamed and deleted by taps and typing, a card list reordered and
// thinned, refusals shown in words with nothing changed, lists on pages, every
// button a finger wide on phones and tablets held either way, and a kill mid-card.
#include "corner/scr_Corner.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_registry.h"
#include "app/headless_runner.h"
#include "cards/scr_level.h"
#include "corner/corner_fixture.h"
#include "corner/corner_list_page.h"
#include "corner/scr_CardEditor.h"
#include "corner/scr_Recorder.h"
#include "own_decks/deck_editor.h"
#include "platform/assets/assets.h"
#include "platform/audio/clip_decoder.h"
#include "platform/audio/microphone.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/input/keyboard.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "platform/render/text_label.h"
#include "support/case_name.h"
#include "support/deck_media_fixture.h"
#include "support/engine_fixture.h"
#include "ui/CameraRatioAdjustor.h"
#include "ui/scr_ScreenPositions.h"
#include "ui/scr_TextField.h"
#include "ui/scr_button.h"

namespace {

namespace fs = std::filesystem;
using Kind = kc::PointerEvent::Kind;
using kc::corner::ListPage;
using kc::corner::PageOfList;

constexpr float kStep = 1.0f / 64;

struct PageCase {
  const char* name;
  std::size_t items;
  float height, rowHeight;
  int page;
  ListPage expected;
};

TEST(CornerListPage, PagesHoldWhatFitsAndStayWithinTheList) {
  const PageCase cases[] = {
      {"empty list has one page", 0, 8, 1.25f, 0, {6, 1, 0, 0, 0}},
      {"rows that fit exactly", 6, 7.5f, 1.25f, 0, {6, 1, 0, 0, 6}},
      {"second page of three", 14, 7.5f, 1.25f, 1, {6, 3, 1, 6, 6}},
      {"last page holds the rest", 14, 7.5f, 1.25f, 2, {6, 3, 2, 12, 2}},
      {"page past the end goes to the last", 14, 7.5f, 1.25f, 9, {6, 3, 2, 12, 2}},
      {"negative page goes to the first", 14, 7.5f, 1.25f, -3, {6, 3, 0, 0, 6}},
      {"too short for a row still shows one", 3, 0.5f, 1.25f, 1, {1, 3, 1, 1, 1}},
      {"height that is not a number shows one", 2, std::nanf(""), 1.25f, 0, {1, 2, 0, 0, 1}},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ListPage p = PageOfList(c.items, c.height, c.rowHeight, c.page);
    EXPECT_EQ(p.perPage, c.expected.perPage);
    EXPECT_EQ(p.pages, c.expected.pages);
    EXPECT_EQ(p.page, c.expected.page);
    EXPECT_EQ(p.first, c.expected.first);
    EXPECT_EQ(p.count, c.expected.count);
  }
}

class CornerTest : public kc::test::CornerFixture {
 protected:
  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (const kc::decks::DeckSummary& d : Editor().Decks()) titles.push_back(d.title);
    return titles;
  }
  std::vector<std::string> CardNames(const std::string& deck) {
    std::vector<kc::decks::CardSummary> cards;
    std::string problem;
    EXPECT_TRUE(Editor().Cards(deck, cards, problem)) << problem;
    std::vector<std::string> names;
    for (const auto& c : cards) names.push_back(c.name);
    return names;
  }
};

TEST_F(CornerTest, NewDeckIsTypedAndSavedAtOnceAndShowsInTheList) {
  Open();
  EXPECT_EQ(corner->Showing(), scr_Corner::View::Decks);
  EXPECT_TRUE(corner->Decks().empty());
  EXPECT_NE(TextOf("EmptyHint"), "");
  Tap("btn_Add");
  ASSERT_TRUE(Shown("NameEntry"));
  EXPECT_TRUE(engine().GetKeyboard().Wanted()) << "the keyboard comes up with the question";
  Type("Grandma's house");
  EXPECT_FALSE(Shown("NameEntry"));
  EXPECT_EQ(Titles(), std::vector<std::string>{"Grandma's house"});
  ASSERT_EQ(corner->Decks().size(), 1u);
  EXPECT_TRUE(Shown("btn_Open1"));
  EXPECT_EQ(TextOf("EmptyHint"), "");
  // The save button does the same as Enter.
  Tap("btn_Add");
  Type("Pets", false);
  Tap("btn_Save");
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Grandma's house", "Pets"}));
  EXPECT_TRUE(Shown("btn_Open2"));
}

// A browser's on-screen keyboard covering the lower part of the screen: the name
// question goes up until its field shows above it, and back when the keyboard goes.
TEST_F(CornerTest, TheNameFieldShowsAboveAnOnScreenKeyboard) {
  struct KeyboardCase {
    const char* name;
    int width, height, keyboard;
  };
  for (const KeyboardCase& c : {KeyboardCase{"phone_upright", 1080, 1920, 1100},
                                KeyboardCase{"phone_sideways", 1920, 1080, 640}}) {
    SCOPED_TRACE(c.name);
    kc::Screen screen = engine().GetScreen();
    screen.Resize(c.width, c.height);
    screen.keyboardHeight = 0;
    engine().SetScreen(screen);
    if (!corner) Open();
    Step();
    Tap("btn_Add");
    ASSERT_TRUE(Shown("NameEntry"));
    const std::optional<kc::Vec2> resting = kc::app::ObjectScreenPoint(engine(), "Field");
    ASSERT_TRUE(resting);
    ASSERT_LT(resting->y, static_cast<float>(c.keyboard)) << "the keyboard would cover the field";

    screen.keyboardHeight = c.keyboard;
    engine().SetScreen(screen);
    Step();
    const std::optional<kc::Vec2> lifted = kc::app::ObjectScreenPoint(engine(), "Field");
    ASSERT_TRUE(lifted);
    EXPECT_GT(lifted->y, static_cast<float>(c.keyboard)) << "the field shows above the keyboard";
    EXPECT_LT(lifted->y, static_cast<float>(c.height)) << "and on the screen";
    EXPECT_NEAR(lifted->x, resting->x, 1.0f);

    screen.keyboardHeight = 0;
    engine().SetScreen(screen);
    Step();
    const std::optional<kc::Vec2> back = kc::app::ObjectScreenPoint(engine(), "Field");
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->y, resting->y, 1.0f) << "back in its place without the keyboard";
    Tap("btn_Cancel");
  }
}

TEST_F(CornerTest, RenameStartsFromTheTitleAndCancelKeepsIt) {
  DeckWithCards("Farm", {});
  Open();
  Tap("btn_Rename1");
  ASSERT_TRUE(Shown("NameEntry"));
  Tap("btn_Cancel");
  EXPECT_FALSE(Shown("NameEntry"));
  EXPECT_EQ(Titles(), std::vector<std::string>{"Farm"});

  Tap("btn_Rename1");
  // Two backspaces take "rm" off the title the field starts with.
  engine().QueueTextEvent({kc::TextEvent::Kind::Erase, ""});
  engine().QueueTextEvent({kc::TextEvent::Kind::Erase, ""});
  Type("ther's farm");
  EXPECT_EQ(Titles(), std::vector<std::string>{"Father's farm"});
  EXPECT_EQ(corner->Decks().front().title, "Father's farm");
}

TEST_F(CornerTest, DeleteAsksByNameAndOnlyYesDeletes) {
  DeckWithCards("Farm", {});
  DeckWithCards("Zoo", {});
  Open();
  Tap("btn_Delete2");
  ASSERT_TRUE(Shown("Confirm"));
  const kc::SceneObject* question = corner->GetObject().FindChild("Confirm")->FindChild("Question");
  EXPECT_EQ(question->GetComponent<kc::TextLabel>()->Text(), "Delete Zoo?");
  // The list behind the question takes no taps meanwhile.
  Tap("btn_Delete1");
  EXPECT_EQ(question->GetComponent<kc::TextLabel>()->Text(), "Delete Zoo?");
  Tap("btn_No");
  EXPECT_FALSE(Shown("Confirm"));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Farm", "Zoo"}));

  Tap("btn_Delete2");
  Tap("btn_Yes");
  EXPECT_EQ(Titles(), std::vector<std::string>{"Farm"});
  EXPECT_FALSE(Shown("btn_Open2"));
}

TEST_F(CornerTest, ARefusedChangeIsShownInWordsAndChangesNothing) {
  DeckWithCards("Farm", {});
  Open();
  // A name without a letter or digit: the editor refuses it.
  Tap("btn_Add");
  Type("!!!");
  EXPECT_EQ(TextOf("Problem"), "a deck needs a title with a letter or a digit in it");
  EXPECT_EQ(Titles(), std::vector<std::string>{"Farm"});
  // Nothing typed: the question stays open for the name.
  Tap("btn_Add");
  Type("");
  EXPECT_TRUE(Shown("NameEntry"));
  EXPECT_EQ(TextOf("Problem"), "Type a name first.");
  Tap("btn_Cancel");
  // The deck went from the disk behind the corner's back: renaming it fails.
  fs::remove_all(Editor().Folder(corner->Decks().front().name));
  Tap("btn_Rename1");
  Type("Barn");
  EXPECT_NE(TextOf("Problem"), "");
  EXPECT_EQ(corner->Decks().front().title, "Farm");
  EXPECT_EQ(corner->Decks().size(), 1u) << "the list stays as it was until a change works";
  // A change that works clears the problem.
  Tap("btn_Add");
  Type("Pets");
  EXPECT_EQ(TextOf("Problem"), "");
  EXPECT_EQ(Titles(), std::vector<std::string>{"Pets"});
}

TEST_F(CornerTest, ADeckThatCannotBeReadStaysClosedWithItsProblem) {
  const std::string deck = DeckWithCards("Farm", {"Cow"});
  kc::test::WriteBytes(fs::path(Editor().Folder(deck)) / "deck.json", "{ not json");
  Open();
  ASSERT_TRUE(Shown("btn_Open1"));
  Tap("btn_Open1");
  EXPECT_EQ(corner->Showing(), scr_Corner::View::Decks);
  EXPECT_NE(TextOf("Problem").find("deck.json"), std::string::npos) << TextOf("Problem");
}

TEST_F(CornerTest, CardsAreMovedAndDeletedInOrderAndBackReturnsToTheDecks) {
  const std::string deck = DeckWithCards("Farm", {"Cow", "Pig", "Hen"});
  Open();
  EXPECT_FALSE(Shown("btn_Back"));
  Tap("btn_Open1");
  ASSERT_EQ(corner->Showing(), scr_Corner::View::Cards);
  EXPECT_EQ(TextOf("Title"), "Farm");
  EXPECT_TRUE(Shown("btn_Back"));
  const kc::SceneObject* addLabel = corner->GetObject().FindChild("btn_Add")->FindChild("Label");
  EXPECT_EQ(addLabel->GetComponent<kc::TextLabel>()->Text(), "Add card");
  // A card's name opens it in the card editor; the list takes no taps meanwhile,
  // and a cancel changes nothing.
  Tap("btn_Edit2");
  ASSERT_TRUE(corner->CardEditorOpen());
  const kc::SceneObject* nameField = scene().Find("NameField");
  ASSERT_NE(nameField, nullptr);
  EXPECT_EQ(nameField->GetComponent<scr_TextField>()->value, "Pig");
  Tap("btn_Cancel");
  EXPECT_FALSE(corner->CardEditorOpen());
  EXPECT_EQ(CardNames(deck), (std::vector<std::string>{"Cow", "Pig", "Hen"}));
  Tap("btn_Down1");
  EXPECT_EQ(CardNames(deck), (std::vector<std::string>{"Pig", "Cow", "Hen"}));
  Tap("btn_Up3");
  EXPECT_EQ(CardNames(deck), (std::vector<std::string>{"Pig", "Hen", "Cow"}));
  // Past either end: nothing moves, and nothing is wrong.
  Tap("btn_Up1");
  Tap("btn_Down3");
  EXPECT_EQ(CardNames(deck), (std::vector<std::string>{"Pig", "Hen", "Cow"}));
  EXPECT_EQ(TextOf("Problem"), "");
  // The rows follow the disk.
  ASSERT_EQ(corner->Cards().size(), 3u);
  EXPECT_EQ(corner->Cards()[1].name, "Hen");

  Tap("btn_Delete2");
  ASSERT_TRUE(Shown("Confirm"));
  Tap("btn_Yes");
  EXPECT_EQ(CardNames(deck), (std::vector<std::string>{"Pig", "Cow"}));
  EXPECT_FALSE(Shown("btn_Edit3"));

  Tap("btn_Back");
  EXPECT_EQ(corner->Showing(), scr_Corner::View::Decks);
  EXPECT_EQ(TextOf("Title"), "Your decks");
  EXPECT_FALSE(Shown("btn_Back"));
}

TEST_F(CornerTest, ALongListGoesOnPagesThatTurnRound) {
  kc::decks::DeckEditor editor = Editor();
  for (int i = 1; i <= 14; ++i) {
    std::string name, problem;
    ASSERT_TRUE(editor.NewDeck("Deck " + std::string(i < 10 ? "0" : "") + std::to_string(i), name, problem))
        << problem;
  }
  Open();
  const ListPage first = corner->Page();
  ASSERT_GT(first.pages, 1);
  EXPECT_TRUE(Shown("btn_PageNext"));
  EXPECT_EQ(TextOf("PageLabel"), "1 / " + std::to_string(first.pages));
  EXPECT_TRUE(Shown("btn_Open" + std::to_string(first.perPage)));
  EXPECT_FALSE(Shown("btn_Open" + std::to_string(first.perPage + 1)));
  Tap("btn_PageNext");
  EXPECT_EQ(corner->Page().page, 1);
  EXPECT_TRUE(Shown("btn_Open" + std::to_string(first.perPage + 1)));
  EXPECT_FALSE(Shown("btn_Open1"));
  // From the first page, previous goes round to the last.
  Tap("btn_PagePrevious");
  Tap("btn_PagePrevious");
  EXPECT_EQ(corner->Page().page, first.pages - 1);
  EXPECT_TRUE(Shown("btn_Open14"));
  // The last row opens the last deck.
  Tap("btn_Open14");
  EXPECT_EQ(corner->DeckShown(), "deck-14");
}

struct ScreenCase {
  const char* name;
  int width, height;
  float dpi;
  bool roomForFingers;  // a row of finger-wide buttons fits across the screen
  int notch = 0;        // pixels of the long sides outside the safe area
};

class CornerFitTest : public CornerTest, public ::testing::WithParamInterface<ScreenCase> {};

// Every button of the deck list, the card list and both questions: on the screen and
// at least 9 mm across at the screen's density, where the screen is wide enough for
// a row of such buttons.
TEST_P(CornerFitTest, EveryButtonIsOnTheScreenAndAFingerWide) {
  const ScreenCase& c = GetParam();
  kc::Screen screen = engine().GetScreen();
  screen.Resize(c.width, c.height);
  screen.dpi = c.dpi;
  if (c.width > c.height) screen.safeArea = {c.notch, 0, c.width - 2 * c.notch, c.height};
  engine().SetScreen(screen);
  for (int i = 0; i < 20; ++i)
    SilentDeck("a-deck-with-quite-a-long-name-" + std::to_string(i), "A deck with quite a long name " + std::to_string(i));
  DeckWithCards("Farm", {"Cow", "Pig"});
  Open();
  const auto check = [&](const std::string& where) {
    SCOPED_TRACE(where);
    const float pixelsPerUnit = static_cast<float>(engine().GetScreen().height) / (2 * camera->orthographicSize);
    const float finger = screen.MillimetresToPixels(9) * 0.999f;
    const kc::Vec3 low = scr_ScreenPositions::GetPosition(engine(), AnchorPoint::DownLeft);
    const kc::Vec3 high = scr_ScreenPositions::GetPosition(engine(), AnchorPoint::UpperRight);
    int buttons = 0;
    for (scr_button* b : corner->GetObject().GetComponentsInChildren<scr_button>()) {
      const auto* hit = b->GetObject().GetComponent<kc::BoxHitArea>();
      ASSERT_NE(hit, nullptr) << b->GetObject().Name();
      const kc::Vec3 scale = b->GetObject().WorldScale();
      const kc::Vec3 at = b->GetObject().Position();
      const float w = hit->Size().x * scale.x, h = hit->Size().y * scale.y;
      if (c.roomForFingers) {
        EXPECT_GE(w * pixelsPerUnit, finger) << b->GetObject().Name();
        EXPECT_GE(h * pixelsPerUnit, finger) << b->GetObject().Name();
      }
      // The whole hit area on the screen: a corner button's grows inwards.
      const float cx = at.x + hit->Center().x * scale.x, cy = at.y + hit->Center().y * scale.y;
      EXPECT_GE(cx - w / 2, low.x - 1e-3f) << b->GetObject().Name();
      EXPECT_LE(cx + w / 2, high.x + 1e-3f) << b->GetObject().Name();
      EXPECT_GE(cy - h / 2, low.y - 1e-3f) << b->GetObject().Name();
      EXPECT_LE(cy + h / 2, high.y + 1e-3f) << b->GetObject().Name();
      ++buttons;
    }
    EXPECT_GT(buttons, 4);
  };
  check("deck list");
  Tap("btn_Delete1");
  check("delete question");
  Tap("btn_No");
  Tap("btn_Rename1");
  check("name entry");
  Tap("btn_Cancel");
  Tap("btn_PagePrevious");  // round to the last page, where the farm is
  Tap("btn_Open" + std::to_string(corner->Decks().size()));
  ASSERT_EQ(corner->Showing(), scr_Corner::View::Cards);
  check("card list");
  // Turned round while open: laid out again for the new shape.
  screen.Resize(c.height, c.width);
  if (c.height > c.width) screen.safeArea = {c.notch, 0, c.height - 2 * c.notch, c.width};
  engine().SetScreen(screen);
  Step();
  check("card list turned");
}

const ScreenCase kScreens[] = {
    {"phone_upright", 1080, 1920, 420, true},
    {"phone_sideways", 1920, 1080, 420, true},
    {"notched_phone_sideways", 2532, 1170, 460, true, 132},
    {"tablet_upright", 1536, 2048, 264, true},
    {"tablet_sideways", 2048, 1536, 264, true},
    {"headless_default", 1080, 1920, 160, true},
    // Two inches across: the rows take the whole width, their buttons a little under a finger.
    {"tiny_phone_upright", 320, 480, 160, false},
};
INSTANTIATE_TEST_SUITE_P(Screens, CornerFitTest, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A kill while a card is being made (its picture in, a recording under way) loses
// only that card: the deck the corner saved before loads in the next run, whole.
TEST_F(CornerTest, AKillWhileACardIsMadeLeavesTheDeckLoadable) {
  const fs::path tone = data.Path() / "voice.wav";
  kc::test::WriteToneWav(tone, 22050, 0.2, 1.0, 0.2, 0.5);
  const kc::DecodeResult decoded = kc::DecodeClipFile(tone.string());
  ASSERT_TRUE(decoded.Ok()) << decoded.error;
  engine().SetMicrophone(std::make_unique<kc::ClipMicrophone>(decoded.clip));
  const std::string deck = DeckWithCards("Farm", {"Cow"});
  Open();
  Tap("btn_Open1");
  Tap("btn_Add");
  auto* editor = scene().FindComponent<scr_CardEditor>();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->UsePicture((data.Path() / "picture.png").string()));
  kc::SceneObject* record = editor->GetObject().FindChild("QuestionRecorder")->FindChild("btn_Record");
  engine().QueuePointerEvent({Kind::Down, camera->WorldToScreen(record->Position())});
  Step();
  engine().QueuePointerEvent({Kind::Up, camera->WorldToScreen(record->Position())});
  StepSeconds(0.5);
  ASSERT_TRUE(record->Parent()->GetComponent<scr_Recorder>()->IsRecording());
  engine().Quit(false);

  Restart();
  kc::RegisterGameComponents(engine().Registry());
  const scr_level* loaded = engine().GetAssets().LoadResource<scr_level>(deck);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->entries.size(), 1u);
  EXPECT_EQ(CardNames(deck), std::vector<std::string>{"Cow"});
  EXPECT_TRUE(engine().GetAssets().Problems().empty());
}

}  // namespace
