// HEIC photos, as an iPhone saves them, made into card pictures: a fixture encoded
// on the spot from a PNG with libheif's own encoder.
#include "own_decks/heif_picture.h"

#include <gtest/gtest.h>

#include "own_decks/card_picture.h"
#include "own_decks/heic_fixture.h"
#include "support/deck_media_fixture.h"
#include "support/engine_fixture.h"
#include "support/picture_file.h"

namespace kc::decks {
namespace {

constexpr test::Rgb kRed{230, 20, 20}, kBlue{20, 20, 230};

// An iPhone's photo: the same picture as HEIC makes the same card, wide and with its
// colours on their sides; a HEIC file cut short is refused as damaged.
TEST(HeifPictureTest, AHeicPhotoMakesTheCardItsPngWould) {
  test::TempDir dir;
  test::WritePng(dir.Path() / "photo.png", 128, 64, test::SplitPicture(128, 64, 0.25, kRed, kBlue));
  test::WriteHeicFromPng(dir.Path() / "photo.png", dir.Path() / "IMG_0001.HEIC");
  const std::string heic = test::ReadBytes(dir.Path() / "IMG_0001.HEIC");
  ASSERT_TRUE(IsHeifPicture(reinterpret_cast<const unsigned char*>(heic.data()), heic.size()));
  std::string error;
  ASSERT_TRUE(MakeCardPicture((dir.Path() / "IMG_0001.HEIC").string(), (dir.Path() / "card.png").string(), error))
      << error;
  const test::Picture card = test::ReadPicture(dir.Path() / "card.png");
  ASSERT_EQ(card.width, kCardPictureSize);
  const int c = kCardPictureSize / 2;
  EXPECT_TRUE(card.IsRed(40, c));
  EXPECT_TRUE(card.IsBlue(kCardPictureSize - 40, c));
  EXPECT_TRUE(card.IsClear(c, 10)) << "twice as wide as tall: clear above";

  test::WriteBytes(dir.Path() / "cut.heic", heic.substr(0, heic.size() / 2));
  EXPECT_FALSE(MakeCardPicture((dir.Path() / "cut.heic").string(), (dir.Path() / "card.png").string(), error));
  EXPECT_EQ(error.rfind("is a damaged HEIC/HEIF photo (", 0), 0u) << error;
}

}  // namespace
}  // namespace kc::decks
