// The deck model: the editing operations of decks and cards with their index
// rule, and decks loaded from the resource folder with every field.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cards/LevelEntry.h"
#include "cards/Question.h"
#include "cards/playable_cards.h"
#include "cards/scr_level.h"
#include "cards/scr_levelButton.h"
#include "platform/assets/assets.h"
#include "platform/audio/sound_clip.h"
#include "platform/render/sprite.h"
#include "support/engine_fixture.h"

namespace {

// Builds the sprite in memory with a path and a 4 by 4 size. Each call makes a new object, so a
// test that checks which picture a card holds keeps the pointer and compares with that.
kc::SpritePtr Picture(const std::string& path) { return std::make_shared<kc::Sprite>(kc::Sprite{path, 4, 4}); }
kc::ClipPtr Clip(const std::string& name) { return kc::SoundClip::Silent(name, 0.5f); }

// Derives three different values from one text, so that a mix-up of fields or of questions shows:
// Filled("one") has the question "one", the voice "one voice" and the answer "one answer".
Question Filled(const std::string& text) { return Question{text, Clip(text + " voice"), Clip(text + " answer")}; }

TEST(DeckEditingTest, AddNewEntryAppendsACardWithTheDefaultsAndOneEmptyQuestion) {
  scr_level deck;
  EXPECT_EQ(deck.EntrySize(), 0);
  deck.AddNewEntry();
  ASSERT_EQ(deck.EntrySize(), 1);

  // A copy, not a reference: the edits further down rename this card and grow the vector, which
  // may move its elements, while the copy goes on serving as the picture of an untouched new card.
  const LevelEntry card = deck.entries[0];
  EXPECT_EQ(card.sprite, nullptr);
  EXPECT_EQ(card.cardName, "");
  EXPECT_EQ(card.backgroundColor, (kc::Color{0.8f, 0.8f, 0.8f, 1.0f}));
  EXPECT_FALSE(card.reverseCard);
  EXPECT_FALSE(card.useCountdown);
  EXPECT_FALSE(card.specialCountOne);
  EXPECT_EQ(card.countdownAmount, 0);
  EXPECT_FALSE(card.countObject.Exists());
  EXPECT_TRUE(card.isFoldedout);
  ASSERT_EQ(card.questions.size(), 1u);
  EXPECT_EQ(card.questions[0].question, "");
  EXPECT_EQ(card.questions[0].voice, nullptr);
  EXPECT_EQ(card.questions[0].answer, nullptr);

  // Only Initialize gives a card its question; the bare record has none.
  LevelEntry bare;
  EXPECT_TRUE(bare.questions.empty());
  bare.Initialize();
  // Compares whole records, so the defaults checked one by one above must also be what a bare
  // entry holds once Initialize has run.
  EXPECT_EQ(bare, card);

  // Naming the first card makes the two cards tell apart: a new card put in front would leave
  // "Cow" at index 1 and fail both checks below.
  deck.AddCardNameToEntry(0, "Cow");
  deck.AddNewEntry();
  ASSERT_EQ(deck.EntrySize(), 2);
  EXPECT_EQ(deck.entries[0].cardName, "Cow");
  EXPECT_EQ(deck.entries[1], card) << "appended, not inserted";
}

TEST(DeckEditingTest, OperationsChangeOnlyTheCardAndQuestionTheyAddress) {
  scr_level deck;
  deck.AddNewEntry();
  deck.AddNewEntry();
  deck.entries[1].questions.push_back(Question{});  // the authoring tool's way to add a question
  // Copied before the edits, so it shows whether any of them reached card 0 by mistake.
  const LevelEntry untouched = deck.entries[0];

  const kc::SpritePtr bus = Picture("cards/bus.png");
  const kc::ClipPtr voice = Clip("what drives");
  const kc::ClipPtr answer = Clip("bus");
  // The setters are spread over both questions of card 1: text and voice go to question 1, the
  // answer to question 0. Each question thus keeps fields that must stay empty, and a setter that
  // ignored its question index would be noticed.
  deck.AddSpriteToEntry(1, bus);
  deck.AddCardNameToEntry(1, "Big/red/bus");
  deck.SetQuestion(1, 1, "What drives on the road?");
  deck.SetVoice(1, 1, voice);
  deck.SetAnswer(1, 0, answer);

  EXPECT_EQ(deck.entries[0], untouched);
  const LevelEntry& card = deck.entries[1];
  EXPECT_EQ(card.sprite, bus);
  // The slashes come back as they were given; the deck stores the name without splitting it into
  // lines.
  EXPECT_EQ(card.cardName, "Big/red/bus");
  ASSERT_EQ(card.questions.size(), 2u);
  EXPECT_EQ(card.questions[0], (Question{"", nullptr, answer}));
  EXPECT_EQ(card.questions[1], (Question{"What drives on the road?", voice, nullptr}));
}

TEST(DeckEditingTest, InitializeLeavesACardOfThreeQuestionsWithOneEmptyQuestion) {
  LevelEntry card;
  card.questions = {Filled("one"), Filled("two"), Filled("three")};
  // Starting from three filled questions tells replacing from appending: an Initialize that only
  // added its empty question would leave four.
  card.Initialize();
  ASSERT_EQ(card.questions.size(), 1u);
  EXPECT_EQ(card.questions[0], Question{});
}

TEST(DeckEditingTest, RemoveQuestionMovesTheLaterQuestionsUp) {
  scr_level deck;
  deck.AddNewEntry();
  deck.entries[0].questions = {Filled("one"), Filled("two"), Filled("three")};
  // Copied before the removal, because the element at index 2 no longer exists once the list has
  // shrunk to two.
  const Question three = deck.entries[0].questions[2];
  // The middle question goes, so both neighbours are tested: "one" stays at index 0 and "three"
  // moves from index 2 to index 1. Removing the last one would not show the shift.
  deck.RemoveQuestion(0, 1);
  ASSERT_EQ(deck.entries[0].questions.size(), 2u);
  EXPECT_EQ(deck.entries[0].questions[0].question, "one");
  EXPECT_EQ(deck.entries[0].questions[1], three);
}

TEST(DeckEditingTest, RemovingTheOnlyQuestionLeavesACardPlayCannotUse) {
  scr_level deck;
  deck.AddNewEntry();
  deck.AddSpriteToEntry(0, Picture("cards/cow.png"));
  deck.SetQuestion(0, 0, "Who says moo?");
  deck.SetVoice(0, 0, Clip("who says moo"));
  deck.SetAnswer(0, 0, Clip("cow"));
  // The card has to be playable first; otherwise the refusal at the end could come from a missing
  // picture or clip instead of the missing question.
  ASSERT_TRUE(CardIsPlayable(deck.entries[0], 10));

  deck.RemoveQuestion(0, 0);
  EXPECT_TRUE(deck.entries[0].questions.empty());
  EXPECT_FALSE(CardIsPlayable(deck.entries[0], 10));
}

// One call that must be refused. The text in `call` names the case in a failure message, and `run`
// gets the deck as an argument so that each case can work on a fresh one.
struct BadIndexCase {
  const char* call;
  std::function<void(scr_level&)> run;
};

// A deck of three cards: "Cow" with one question, "Bus" with two, "Bare" with none.
scr_level& MakeIndexDeck(scr_level& deck) {
  deck.AddNewEntry();
  deck.AddNewEntry();
  // Added straight to the vector, without AddNewEntry, because that would give the card a question
  // and this one must have none.
  deck.entries.emplace_back();
  deck.AddCardNameToEntry(0, "Cow");
  deck.AddCardNameToEntry(1, "Bus");
  deck.AddCardNameToEntry(2, "Bare");
  // Joins the empty question that AddNewEntry made, so "Bus" has two: 0 and 1 are valid indexes,
  // and 2 is the first one outside.
  deck.entries[1].questions.push_back(Filled("second"));
  deck.SetQuestion(0, 0, "Who says moo?");
  return deck;
}

TEST(DeckEditingTest, EveryOperationRefusesAnIndexOutsideItsListAndChangesNothing) {
  // Real objects rather than null, so the index is the only thing wrong with a call. The lambdas
  // hold references to these two locals, which outlive the loop that runs them.
  const kc::SpritePtr sprite = Picture("cards/x.png");
  const kc::ClipPtr clip = Clip("x");
  // The cases go just past both ends of a list: -1, and the count itself (3 for the cards; 1, 2 or
  // 0 for the questions, depending on the card). In some the card index is good and only the
  // question index is bad. The last four call the card directly, so it has to check its own index
  // without the deck's help.
  const BadIndexCase cases[] = {
      {"AddSpriteToEntry(3)", [&](scr_level& d) { d.AddSpriteToEntry(3, sprite); }},
      {"AddSpriteToEntry(-1)", [&](scr_level& d) { d.AddSpriteToEntry(-1, sprite); }},
      {"AddCardNameToEntry(3)", [](scr_level& d) { d.AddCardNameToEntry(3, "x"); }},
      {"AddCardNameToEntry(-1)", [](scr_level& d) { d.AddCardNameToEntry(-1, "x"); }},
      {"SetQuestion(0, 1): index equal to the count", [](scr_level& d) { d.SetQuestion(0, 1, "x"); }},
      {"SetQuestion(1, 2): index equal to the count", [](scr_level& d) { d.SetQuestion(1, 2, "x"); }},
      {"SetQuestion(2, 0): card without questions", [](scr_level& d) { d.SetQuestion(2, 0, "x"); }},
      {"SetQuestion(0, -1)", [](scr_level& d) { d.SetQuestion(0, -1, "x"); }},
      {"SetQuestion(3, 0)", [](scr_level& d) { d.SetQuestion(3, 0, "x"); }},
      {"SetVoice(0, 1)", [&](scr_level& d) { d.SetVoice(0, 1, clip); }},
      {"SetVoice(-1, 0)", [&](scr_level& d) { d.SetVoice(-1, 0, clip); }},
      {"SetAnswer(1, 2)", [&](scr_level& d) { d.SetAnswer(1, 2, clip); }},
      {"SetAnswer(3, 0)", [&](scr_level& d) { d.SetAnswer(3, 0, clip); }},
      {"RemoveQuestion(0, 1)", [](scr_level& d) { d.RemoveQuestion(0, 1); }},
      {"RemoveQuestion(1, -1)", [](scr_level& d) { d.RemoveQuestion(1, -1); }},
      {"RemoveQuestion(2, 0): card without questions", [](scr_level& d) { d.RemoveQuestion(2, 0); }},
      {"RemoveQuestion(3, 0)", [](scr_level& d) { d.RemoveQuestion(3, 0); }},
      {"card SetQuestion(2)", [](scr_level& d) { d.entries[1].SetQuestion(2, "x"); }},
      {"card SetVoice(-1)", [&](scr_level& d) { d.entries[1].SetVoice(-1, clip); }},
      {"card SetAnswer(1)", [&](scr_level& d) { d.entries[0].SetAnswer(1, clip); }},
      {"card RemoveQuestion(0) without questions", [](scr_level& d) { d.entries[2].RemoveQuestion(0); }},
  };
  for (const BadIndexCase& c : cases) {
    // A new deck for each case, so a call that did change something cannot spoil the cases after
    // it.
    scr_level deck;
    MakeIndexDeck(deck);
    // A copy of all the cards with their questions, so the comparison after the throw also catches
    // a change to a card that the call did not address.
    const std::vector<LevelEntry> before = deck.entries;
    // Only std::out_of_range or a type derived from it passes. As an EXPECT it lets the loop go
    // on, so one run reports every failing case.
    EXPECT_THROW(c.run(deck), std::out_of_range) << c.call;
    EXPECT_EQ(deck.entries, before) << c.call;
  }
}

class DeckLoadingTest : public kc::test::EngineTest {
 protected:
  // Registered in the constructor, so both component types are known to the engine before a test
  // body loads a file that uses them.
  DeckLoadingTest() {
    engine().Registry().Register<scr_level>();
    engine().Registry().Register<scr_levelButton>();
  }
  kc::Assets& assets() { return engine().GetAssets(); }
};

TEST_F(DeckLoadingTest, DeckFromTheResourceFolderHasEveryAuthoredField) {
  scr_level* deck = assets().LoadResource<scr_level>("fixture_farm");
  ASSERT_NE(deck, nullptr);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(assets().Problems().empty()) << assets().Problems().front();
  EXPECT_TRUE(deck->GetObject().IsTemplate());
  EXPECT_EQ(deck->GetObject().Name(), "fixture_farm");
  ASSERT_EQ(deck->EntrySize(), 3);

  const LevelEntry& cow = deck->entries[0];
  EXPECT_EQ(cow.cardName, "Cow");
  ASSERT_NE(cow.sprite, nullptr);
  EXPECT_EQ(cow.sprite->path, "cards/fixture_cow.png");
  EXPECT_EQ(cow.sprite->width, 4);
  // The float divisor matters: 228 / 255.0f is about 0.894, while a division of integers would
  // give 0.
  EXPECT_EQ(cow.backgroundColor, (kc::Color{255 / 255.0f, 228 / 255.0f, 181 / 255.0f, 1}));
  EXPECT_FALSE(cow.reverseCard);
  EXPECT_FALSE(cow.UseCountdown());
  EXPECT_FALSE(cow.GetCountobject().Exists());
  EXPECT_TRUE(cow.isFoldedout) << "default when the file does not say";
  ASSERT_EQ(cow.questions.size(), 1u);
  EXPECT_EQ(cow.questions[0].question, "Who says moo?");
  ASSERT_NE(cow.questions[0].voice, nullptr);
  EXPECT_EQ(cow.questions[0].voice->name, "fixture_who_says_moo");
  ASSERT_NE(cow.questions[0].answer, nullptr);
  EXPECT_EQ(cow.questions[0].answer->name, "fixture_cow");
  // 240 / 8000.0f is 0.03.
  EXPECT_FLOAT_EQ(cow.questions[0].answer->Length(), 240 / 8000.0f);

  const LevelEntry& bus = deck->entries[1];
  EXPECT_EQ(bus.cardName, "Big/red/bus");
  EXPECT_TRUE(bus.reverseCard);
  ASSERT_NE(bus.sprite, nullptr);
  EXPECT_FLOAT_EQ(bus.sprite->pixelsPerUnit, 50);
  EXPECT_EQ(bus.sprite->pivot, (kc::Vec2{0.5f, 0}));
  EXPECT_EQ(bus.backgroundColor, (kc::Color{0.8f, 0.8f, 0.8f, 1}));
  ASSERT_EQ(bus.questions.size(), 2u);
  EXPECT_EQ(bus.questions[0].voice->name, "fixture_what_drives");
  EXPECT_EQ(bus.questions[0].answer->name, "fixture_big_red_bus");
  // A question with text but no clips is still loaded, with null for both, and counts among the
  // two; the loader leaves it to others to pass over it.
  EXPECT_EQ(bus.questions[1], (Question{"Kept for later", nullptr, nullptr}));

  const LevelEntry& apples = deck->entries[2];
  EXPECT_EQ(apples.backgroundColor, (kc::Color{0.9f, 1, 0.9f, 0.5f}));
  EXPECT_TRUE(apples.UseCountdown());
  EXPECT_TRUE(apples.specialCountOne);
  EXPECT_EQ(apples.CountdownAmount(), 5);
  EXPECT_FALSE(apples.isFoldedout);
  ASSERT_TRUE(apples.GetCountobject().Exists());
  // Compares addresses: loading the template by its path must give the very object the card refers
  // to, not a second one.
  EXPECT_EQ(apples.GetCountobject().Get(), assets().LoadTemplate("cards/fixture_three_apples.json"));
  EXPECT_EQ(apples.questions[0].answer->name, "fixture_three_apples");
}

TEST_F(DeckLoadingTest, CloneOfADeckHasItsOwnCopyOfTheCards) {
  scr_level* deck = assets().LoadResource<scr_level>("fixture_farm");
  ASSERT_NE(deck, nullptr);
  scr_level* clone = scene().Instantiate(*deck, kc::Vec3::Zero());
  ASSERT_NE(clone, nullptr);
  ASSERT_NE(clone, deck);
  // Checked before the edits, so that any difference found afterwards comes from them.
  EXPECT_EQ(clone->entries, deck->entries) << "pictures, clips and the count template are shared";

  // The two edits reach different depths: one changes a text inside a question, the other shortens
  // a card's list from two to one. If the clone shared either with the template, the deck would
  // change too.
  clone->SetQuestion(0, 0, "changed");
  clone->RemoveQuestion(1, 1);
  EXPECT_EQ(deck->entries[0].questions[0].question, "Who says moo?");
  EXPECT_EQ(deck->entries[1].questions.size(), 2u);
}

TEST_F(DeckLoadingTest, LevelButtonRefersToTheDeckAndSpeaksTheCategoryName) {
  kc::SceneObject* button = assets().LoadTemplate("cards/fixture_farm_button.json");
  ASSERT_NE(button, nullptr);
  auto* levelButton = button->GetComponent<scr_levelButton>();
  ASSERT_NE(levelButton, nullptr);
  EXPECT_TRUE(assets().Problems().empty()) << assets().Problems().front();

  ASSERT_TRUE(levelButton->level.Exists());
  // The same address, not merely an equal deck: the button's reference and a load by name must
  // lead to one object.
  EXPECT_EQ(levelButton->level.Get(), assets().LoadResource<scr_level>("fixture_farm"));
  // The name the category screen stores finds the same deck again.
  EXPECT_EQ(assets().LoadResource<scr_level>(levelButton->level->GetObject().Name()), levelButton->level.Get());
  ASSERT_NE(levelButton->clip, nullptr);
  EXPECT_EQ(levelButton->clip->name, "fixture_farm_name");
}

// None of these is the deck's plain name, though most would reach
// decks/fixture_farm.json if they were taken as a path.
TEST_F(DeckLoadingTest, NameThatIsNotPlainFindsNoDeck) {
  // The last name is a plain one with no deck behind it; it must end in the same null as the
  // malformed ones.
  for (const std::string name : {"../decks/fixture_farm", "./fixture_farm", "fixture_farm/", "/fixture_farm",
                                 "..\\decks\\fixture_farm", "fixture_farm.json", "", "fixture_no_such_deck"}) {
    EXPECT_EQ(assets().LoadResource<scr_level>(name), nullptr) << name;
  }
  // A refused name leaves no entry in the problem list, so the null result is the only sign a
  // caller gets.
  EXPECT_TRUE(assets().Problems().empty()) << assets().Problems().front();
  // The plain name still loads after all the refusals, which shows that the nulls came from the
  // names and not from a missing deck.
  EXPECT_NE(assets().LoadResource<scr_level>("fixture_farm"), nullptr);
}

}  // namespace
