// HEIC photos, as an iPhone saves them, made into card pictures: a fixture encoded
// on the spot from a PNG with libheif's own encoder.
#include "own_decks/heif_picture.h"

#include <gtest/gtest.h>

#include <stb_image.h>

#include "own_decks/card_picture.h"
#include "own_decks/heic_fixture.h"
#include "support/deck_media_fixture.h"
#include "support/engine_fixture.h"

namespace kc::decks {
namespace {

constexpr test::Rgb kRed{230, 20, 20}, kBlue{20, 20, 230};

struct Written {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  const unsigned char* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * w + x) * 4]; }
  bool IsRed(int x, int y) const { return At(x, y)[0] > 180 && At(x, y)[2] < 80 && At(x, y)[3] == 255; }
  bool IsBlue(int x, int y) const { return At(x, y)[2] > 180 && At(x, y)[0] < 80 && At(x, y)[3] == 255; }
  bool IsClear(int x, int y) const { return At(x, y)[3] == 0; }
};

Written Load(const std::filesystem::path& png) {
  Written out;
  int channels = 0;
  unsigned char* pixels = stbi_load(png.c_str(), &out.w, &out.h, &channels, 4);
  if (pixels) out.rgba.assign(pixels, pixels + static_cast<std::size_t>(out.w) * out.h * 4);
  stbi_image_free(pixels);
  return out;
}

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
  const Written card = Load(dir.Path() / "card.png");
  ASSERT_EQ(card.w, kCardPictureSize);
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
