// The pictures an opened deck shows first, listed so they can be decoded ahead.
#include "cards/deck_pictures.h"

#include <gtest/gtest.h>

#include "cards/scr_level.h"
#include "platform/assets/assets.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"

namespace {

// Checks which picture paths FirstCardPictures lists for a deck, and in what order. The table
// cases build a deck card by card from short made-up paths and compare the result with an expected
// list; the last test does the same with a deck loaded by a full engine.
struct FirstPicturesCase {
  const char* name;
  std::vector<std::string> cards;  // each card's picture; "" for a card without one
  std::vector<std::string> expected;
};
void PrintTo(const FirstPicturesCase& c, std::ostream* os) { *os << c.name; }

class FirstCardPicturesTest : public kc::test::EngineTest, public ::testing::WithParamInterface<FirstPicturesCase> {
 protected:
  FirstCardPicturesTest() { engine().Registry().Register<scr_level>(); }
};

TEST_P(FirstCardPicturesTest, TheFirstTheSecondAndTheLastCardsPicturesEachOnce) {
  scr_level* deck = scene().CreateTemplateObject("deck", nullptr).AddComponent<scr_level>();
  for (const std::string& path : GetParam().cards) {
    deck->AddNewEntry();
    // An empty path leaves the sprite null, as AddNewEntry made it.
    if (!path.empty()) deck->entries.back().sprite = std::make_shared<kc::Sprite>(kc::Sprite{path, 4, 4});
  }
  EXPECT_EQ(FirstCardPictures(*deck), GetParam().expected);
}

// Cards without a picture do not count as first, second or last: "", a, "", b, c, "" gives a, b,
// c. In a, a, b, a the first, second and last are all a, so it is listed once and b, the third,
// not at all.
INSTANTIATE_TEST_SUITE_P(
    Decks, FirstCardPicturesTest,
    ::testing::Values(FirstPicturesCase{"Five", {"a", "b", "c", "d", "e"}, {"a", "b", "e"}},
                      FirstPicturesCase{"Two", {"a", "b"}, {"a", "b"}},
                      FirstPicturesCase{"One", {"a"}, {"a"}},
                      FirstPicturesCase{"Empty", {}, {}},
                      FirstPicturesCase{"CardsWithoutPicturesPassedOver", {"", "a", "", "b", "c", ""}, {"a", "b", "c"}},
                      FirstPicturesCase{"SharedPictureOnce", {"a", "a", "b", "a"}, {"a"}}),
    kc::test::CaseName{});

TEST(FirstCardPicturesOfALoadedDeck, AreItsCardsPicturePaths) {
  // Declared before the engine, so it is destroyed after the engine that uses its path.
  kc::test::TempDir data;
  kc::EngineConfig config;
  config.assetsDir = KC_TEST_FIXTURES "/assets";
  config.dataDir = data.Path().string();
  config.echoLog = false;
  kc::Engine engine(config);
  engine.Registry().Register<scr_level>();
  const scr_level* deck = engine.GetAssets().LoadResource<scr_level>("fixture_farm");
  ASSERT_NE(deck, nullptr);
  EXPECT_EQ(FirstCardPictures(*deck),
            (std::vector<std::string>{"cards/fixture_cow.png", "cards/fixture_bus.png", "cards/fixture_apple.png"}));
}

}  // namespace
