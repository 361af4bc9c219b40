// Photos decoded at about the size they are needed: a JPEG at the smallest of
// libjpeg's scales (1/8, 1/4, 1/2, whole) whose longer side still reaches 15/16 of
// the size asked for, a PNG whole; what is no picture, or a damaged one, is refused.
#include "own_decks/photo_decoder.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/deck_media_fixture.h"
#include "support/engine_fixture.h"
#include "support/game_run.h"

namespace kc::decks {
namespace {

constexpr test::Rgb kRed{230, 20, 20}, kBlue{20, 20, 230};

std::vector<unsigned char> JpegBytes(int w, int h) {
  test::TempDir dir;
  const auto path = dir.Path() / "photo.jpg";
  test::WriteJpeg(path, w, h, test::SplitPicture(w, h, 0.5, kRed, kBlue));
  const std::string bytes = test::ReadText(path);
  return {bytes.begin(), bytes.end()};
}

const unsigned char* At(const Photo& p, int x, int y) { return &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4]; }

struct ScaleCase {
  const char* name;
  int width, height, longerSide;
  int decodedWidth, decodedHeight;
};

class PhotoScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PhotoScaleTest, DecodesAtTheSmallestScaleThatStillReachesTheSize) {
  const ScaleCase& c = GetParam();
  const std::vector<unsigned char> bytes = JpegBytes(c.width, c.height);
  Photo photo;
  std::string error;
  ASSERT_TRUE(DecodePhoto(bytes.data(), bytes.size(), c.longerSide, photo, error)) << error;
  EXPECT_EQ(photo.width, c.decodedWidth);
  EXPECT_EQ(photo.height, c.decodedHeight);
  ASSERT_EQ(photo.rgba.size(), static_cast<std::size_t>(photo.width) * photo.height * 4);
  // Red left, blue right, opaque, at any scale.
  const unsigned char* left = At(photo, photo.width / 4, photo.height / 2);
  const unsigned char* right = At(photo, photo.width * 3 / 4, photo.height / 2);
  EXPECT_GT(left[0], 180);
  EXPECT_LT(left[2], 80);
  EXPECT_EQ(left[3], 255);
  EXPECT_GT(right[2], 180);
  EXPECT_LT(right[0], 80);
  int w = 0, h = 0;
  ASSERT_TRUE(PhotoSize(bytes.data(), bytes.size(), w, h));
  EXPECT_EQ(w, c.width) << "the stored size, not the decoded one";
  EXPECT_EQ(h, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PhotoScaleTest,
    ::testing::Values(ScaleCase{"APhonePhotoForACardAtAnEighth", 4032, 3024, 512, 504, 378},
                      ScaleCase{"AQuarterWhenAnEighthFallsShort", 3800, 2850, 512, 950, 713},
                      ScaleCase{"AnEighthWhenItJustReaches", 3840, 2160, 512, 480, 270},
                      ScaleCase{"StandingTheLongerSideIsTheHeight", 3024, 4032, 512, 378, 504},
                      ScaleCase{"AtHalf", 1100, 700, 512, 550, 350},
                      ScaleCase{"WholeWhenHalfWouldBeTooSmall", 600, 400, 512, 600, 400},
                      ScaleCase{"ScaledSidesRoundUp", 1025, 999, 256, 257, 250}),
    test::CaseName{});

TEST(PhotoDecoderTest, APngIsDecodedWholeAndExactly) {
  test::TempDir dir;
  test::WritePng(dir.Path() / "drawing.png", 1200, 40, test::SplitPicture(1200, 40, 0.5, kRed, kBlue));
  const std::string bytes = test::ReadText(dir.Path() / "drawing.png");
  Photo photo;
  std::string error;
  ASSERT_TRUE(DecodePhoto(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 100, photo, error))
      << error;
  EXPECT_EQ(photo.width, 1200);
  EXPECT_EQ(photo.height, 40);
  EXPECT_EQ(At(photo, 10, 10)[0], kRed.r);
  EXPECT_EQ(At(photo, 1190, 10)[2], kBlue.b);
}

// A JPEG cut short after its header is drawn grey to its end (as stb_image did);
// one cut inside the header, or bytes that are no picture, are refused with a reason.
TEST(PhotoDecoderTest, DamagedBytesAreRefusedOrDecodedToTheirEndWithoutCrashing) {
  const std::vector<unsigned char> whole = JpegBytes(800, 600);
  Photo photo;
  std::string error;
  const std::vector<unsigned char> cutInScan(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
  ASSERT_TRUE(DecodePhoto(cutInScan.data(), cutInScan.size(), 512, photo, error)) << error;
  EXPECT_EQ(photo.width, 800);
  EXPECT_GT(At(photo, 100, 10)[0], 180) << "the part before the cut is there";

  const std::vector<unsigned char> cutInHeader(whole.begin(), whole.begin() + 40);
  error.clear();
  EXPECT_FALSE(DecodePhoto(cutInHeader.data(), cutInHeader.size(), 512, photo, error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(photo.rgba.empty());

  const std::string text = "not a picture at all";
  error.clear();
  EXPECT_FALSE(DecodePhoto(reinterpret_cast<const unsigned char*>(text.data()), text.size(), 512, photo, error));
  EXPECT_FALSE(error.empty());
  int w = 0, h = 0;
  EXPECT_FALSE(PhotoSize(reinterpret_cast<const unsigned char*>(text.data()), text.size(), w, h));
}

}  // namespace
}  // namespace kc::decks
