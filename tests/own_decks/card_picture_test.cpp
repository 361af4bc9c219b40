// Card pictures from photos: upright by EXIF, fitted without stretching, refused
// when they are no picture.
#include "own_decks/card_picture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/deck_media_fixture.h"
#include "support/engine_fixture.h"
#include "support/file_size_limit.h"
#include "support/picture_file.h"

namespace kc::decks {
namespace {

// The pair sits far apart so that JPEG loss cannot blur a verdict: red's 230 clears the 180 that
// IsRed asks for and its blue part of 20 stays under 80, which leaves 50 and 60 levels of drift.
constexpr test::Rgb kRed{230, 20, 20}, kBlue{20, 20, 230};

struct OrientationCase {
  const char* label;
  int orientation;
  // Where the stored picture's left (red) half is seen once upright.
  enum Side { Left, Right, Top, Bottom } redSide;
};

class CardPictureOrientationTest : public ::testing::TestWithParam<OrientationCase> {};

// The stored picture is 400 x 200, red on its left quarter: each orientation
// shows that red on its own side, and a turned photo stands tall.
TEST_P(CardPictureOrientationTest, TurnsThePhotoUpright) {
  test::TempDir dir;
  test::WriteJpeg(dir.Path() / "photo.jpg", 400, 200, test::SplitPicture(400, 200, 0.25, kRed, kBlue),
                  GetParam().orientation);
  std::string error;
  ASSERT_TRUE(MakeCardPicture((dir.Path() / "photo.jpg").string(), (dir.Path() / "card.png").string(), error))
      << error;
  const test::Picture card = test::ReadPicture(dir.Path() / "card.png");
  ASSERT_EQ(card.width, kCardPictureSize);
  ASSERT_EQ(card.height, kCardPictureSize);
  const int c = kCardPictureSize / 2, near = 40, far = kCardPictureSize - 40;
  switch (GetParam().redSide) {
    case OrientationCase::Left:
      EXPECT_TRUE(card.IsRed(near, c) && card.IsBlue(far, c));
      EXPECT_TRUE(card.IsClear(c, 10)) << "a wide photo keeps its shape: clear above it";
      break;
    case OrientationCase::Right:
      EXPECT_TRUE(card.IsRed(far, c) && card.IsBlue(near, c));
      break;
    case OrientationCase::Top:
      EXPECT_TRUE(card.IsRed(c, near) && card.IsBlue(c, far));
      EXPECT_TRUE(card.IsClear(10, c)) << "a tall photo keeps its shape: clear beside it";
      break;
    case OrientationCase::Bottom:
      EXPECT_TRUE(card.IsRed(c, far) && card.IsBlue(c, near));
      break;
  }
}

// The numbers are EXIF orientations. With 6 the stored left edge is the top of the upright
// picture, with 8 it is the bottom; 2 and 3 both bring it to the right.
INSTANTIATE_TEST_SUITE_P(
    Exif, CardPictureOrientationTest,
    ::testing::Values(OrientationCase{"None", 1, OrientationCase::Left},
                      OrientationCase{"Mirrored", 2, OrientationCase::Right},
                      OrientationCase{"UpsideDown", 3, OrientationCase::Right},
                      OrientationCase{"TurnedRight", 6, OrientationCase::Top},
                      OrientationCase{"TurnedLeft", 8, OrientationCase::Bottom}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(CardPictureTest, FitsASmallPngWithoutStretching) {
  test::TempDir dir;
  test::WritePng(dir.Path() / "tall.png", 50, 100, test::SplitPicture(50, 100, 1.0, kRed, kRed));
  std::string error;
  ASSERT_TRUE(MakeCardPicture((dir.Path() / "tall.png").string(), (dir.Path() / "card.png").string(), error));
  const test::Picture card = test::ReadPicture(dir.Path() / "card.png");
  ASSERT_EQ(card.width, kCardPictureSize);
  // Half as wide as tall: 256 pixels across the middle, the rest clear.
  EXPECT_TRUE(card.IsClear(125, 256));
  EXPECT_TRUE(card.IsRed(135, 256));
  EXPECT_TRUE(card.IsRed(375, 256));
  EXPECT_TRUE(card.IsClear(388, 256));
  EXPECT_TRUE(card.IsRed(256, 2));
}

TEST(CardPictureTest, RefusesWhatIsNoPicture) {
  test::TempDir dir;
  test::WriteBytes(dir.Path() / "notes.jpg", "shopping list: milk, eggs");
  test::WriteJpeg(dir.Path() / "whole.jpg", 64, 64, test::SplitPicture(64, 64, 0.5, kRed, kBlue));
  test::WriteBytes(dir.Path() / "cut.jpg", test::ReadBytes(dir.Path() / "whole.jpg").substr(0, 200));
  for (const char* name : {"notes.jpg", "cut.jpg", "missing.png"}) {
    std::string error;
    EXPECT_FALSE(MakeCardPicture((dir.Path() / name).string(), (dir.Path() / "card.png").string(), error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
  std::string error;
  MakeCardPicture((dir.Path() / "notes.jpg").string(), (dir.Path() / "card.png").string(), error);
  EXPECT_EQ(error, "is not a picture this tool can read; use a PNG, JPEG or HEIC file");
}

// A file that begins as HEIC does is named as one, whether this build decodes HEIC
// (then it is damaged: nothing follows its header) or not (the web's, which says
// to save it as JPEG).
TEST(CardPictureTest, AFileThatBeginsAsHeicIsNamedAsOne) {
  test::TempDir dir;
  test::WriteBytes(dir.Path() / "IMG_0001.HEIC", std::string("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24));
  std::string error;
  EXPECT_FALSE(MakeCardPicture((dir.Path() / "IMG_0001.HEIC").string(), (dir.Path() / "card.png").string(), error));
  EXPECT_NE(error.find("HEIC/HEIF photo"), std::string::npos) << error;
  EXPECT_NE(error.find("JPEG"), std::string::npos) << error;
}

TEST(CardPictureTest, AFullDiskIsAFailureThatLeavesNoFile) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the wasm runtime has no file size limit to stand for a full disk";
#endif
  test::TempDir dir;
  test::WriteJpeg(dir.Path() / "photo.jpg", 64, 64, test::SplitPicture(64, 64, 0.5, kRed, kBlue));
  std::string error;
  bool made = false;
  {
    const test::FileSizeLimit full(100);
    made = MakeCardPicture((dir.Path() / "photo.jpg").string(), (dir.Path() / "card.png").string(), error);
  }
  EXPECT_FALSE(made);
  EXPECT_NE(error.find("could not be written as " + (dir.Path() / "card.png").string()), std::string::npos) << error;
  EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"photo.jpg"}) << "no short picture, no temporary file";
}

// Fuzzing found these: a Huffman table counting more codes than it has room for,
// in a whole segment, in one cut short by the end of the file, and in a file whose
// start-of-image marker follows fill bytes.
TEST(CardPictureTest, AJpegWhoseHuffmanTableOverflowsIsRefusedAsDamaged) {
  test::TempDir dir;
  for (const char* name : {"huffman_overflow.jpg", "huffman_overflow_cut.jpg", "huffman_overflow_after_fill.jpg"}) {
    std::string error;
    EXPECT_FALSE(MakeCardPicture(KC_TEST_FIXTURES "/decks/" + std::string(name), (dir.Path() / "card.png").string(),
                                 error));
    EXPECT_EQ(error, "is a damaged picture (a Huffman table holds more than 256 codes); save it again as PNG or JPEG")
        << name;
  }
}

}  // namespace
}  // namespace kc::decks
