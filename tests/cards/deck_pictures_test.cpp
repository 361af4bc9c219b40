// The pictures an opened deck shows, listed so they can be decoded ahead.
#include "cards/deck_pictures.h"

#include <gtest/gtest.h>

#include "cards/scr_level.h"
#include "platform/assets/assets.h"
#include "support/engine_fixture.h"

namespace {

class DeckPicturesTest : public kc::test::EngineTest {
 protected:
  DeckPicturesTest() { engine().Registry().Register<scr_level>(); }
};

TEST_F(DeckPicturesTest, ALoadedDeckListsItsCardsPicturesInCardOrder) {
  const scr_level* deck = engine().GetAssets().LoadResource<scr_level>("fixture_farm");
  ASSERT_NE(deck, nullptr);
  EXPECT_EQ(CardPictures(*deck),
            (std::vector<std::string>{"cards/fixture_cow.png", "cards/fixture_bus.png", "cards/fixture_apple.png"}));
}

TEST_F(DeckPicturesTest, APictureTwoCardsShareIsListedOnceAndACardWithoutOneAddsNothing) {
  scr_level* deck = scene().CreateTemplateObject("deck", nullptr).AddComponent<scr_level>();
  for (const char* path : {"cards/a.png", "", "cards/b.png", "cards/a.png"}) {
    deck->AddNewEntry();
    if (*path) deck->entries.back().sprite = std::make_shared<kc::Sprite>(kc::Sprite{path, 4, 4});
  }
  EXPECT_EQ(CardPictures(*deck), (std::vector<std::string>{"cards/a.png", "cards/b.png"}));
}

}  // namespace
