/*
 * Checks that FontFace turns a font file into glyph metrics measured in lines and into coverage
 * bitmaps at a chosen pixel size, and that it refuses bad input with a message. Metrics and
 * bitmaps are held against each other: a glyph index from Metrics goes into Rasterise, and the ink
 * box times the pixel size must match the bitmap. The unusable files are made while the tests run,
 * in a temporary directory, and go through the same FromFile call as the good ones.
 */
#include "platform/text/font_face.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "support/damaged_fonts.h"
#include "support/engine_fixture.h"

namespace kc::text {
namespace {

namespace fs = std::filesystem;

const std::string kShippedFont = KC_ASSETS_DIR "/fonts/Quicksand-Bold.ttf";
const std::string kLongOffsetFont = KC_ASSETS_DIR "/fonts/Andika-Bold.ttf";

// Reports a failed load but still returns the null pointer, because a gtest ASSERT cannot be used
// in a function that returns a value. Callers therefore need their own ASSERT_TRUE before they use
// the face.
std::unique_ptr<FontFace> Load(const std::string& path) {
  std::string error;
  auto face = FontFace::FromFile(path, error);
  EXPECT_TRUE(face) << path << ": " << error;
  return face;
}

TEST(FontFaceTest, MeasuresGlyphsInLinesWhateverTheSize) {
  const auto face = Load(kShippedFont);
  ASSERT_TRUE(face);
  EXPECT_GT(face->Ascent(), 0.5f);
  EXPECT_LT(face->Ascent(), 1.0f);
  const GlyphMetrics& h = face->Metrics(U'H');
  EXPECT_NE(h.index, 0u);
  EXPECT_GT(h.advance, 0.3f);
  EXPECT_LT(h.advance, 1.0f);
  EXPECT_GT(h.inkLeft, 0.0f) << "an H has side bearings";
  EXPECT_LT(h.inkRight, h.advance);
  const GlyphMetrics& space = face->Metrics(U' ');
  EXPECT_GT(space.advance, 0.0f);
  EXPECT_EQ(space.inkRight, space.inkLeft) << "a space has no ink";
  EXPECT_EQ(face->Metrics(U'\U0001F600').index, 0u) << "a character the font lacks";
}

TEST(FontFaceTest, RasterisesAGlyphAtThePixelSizeOfALine) {
  const auto face = Load(kShippedFont);
  ASSERT_TRUE(face);
  // Rasterise takes the font's glyph index, not the character, so the lookup through Metrics has
  // to come first.
  const unsigned h = face->Metrics(U'H').index;
  for (int pixels : {16, 64, 200}) {
    const GlyphBitmap bitmap = face->Rasterise(h, pixels);
    ASSERT_GT(bitmap.width, 0) << pixels;
    // A capital stands on the baseline and fills most of the ascent.
    EXPECT_NEAR(bitmap.top, bitmap.height, 1) << pixels;
    // With an ascent of 0.75, for example, a 64 pixel line gives 48 pixels of ascent: the H must
    // be taller than 28.8 and at most 49 pixels.
    EXPECT_GT(bitmap.height, pixels * face->Ascent() * 0.6f) << pixels;
    EXPECT_LE(bitmap.height, pixels * face->Ascent() + 1) << pixels;
    // Its ink is where the metrics put it.
    EXPECT_NEAR(bitmap.left, face->Metrics(U'H').inkLeft * pixels, 1.5) << pixels;
    EXPECT_NEAR(bitmap.width, (face->Metrics(U'H').inkRight - face->Metrics(U'H').inkLeft) * pixels, 2) << pixels;
    int solid = 0;
    // Counts nearly opaque pixels, so a bitmap of the right size that is blank or faint still
    // fails. A 10 by 14 bitmap needs more than 28 of them.
    for (std::uint8_t c : bitmap.coverage) solid += c > 200;
    EXPECT_GT(solid, bitmap.width * bitmap.height / 5) << pixels;
  }
  // A glyph without ink gives an empty bitmap rather than an error.
  EXPECT_EQ(face->Rasterise(face->Metrics(U' ').index, 32).width, 0);
}

struct BadFont {
  const char* name;
  // A function rather than the bytes themselves, so the font is read and damaged when the test
  // runs, not when the cases are listed.
  std::function<std::vector<std::uint8_t>()> bytes;
  const char* error;
};

class DamagedFontTest : public ::testing::TestWithParam<BadFont> {};

TEST_P(DamagedFontTest, IsRefusedWithAReason) {
  test::TempDir dir;
  const std::string path = (dir.Path() / "font.ttf").string();
  test::WriteBytes(path, GetParam().bytes());
  std::string error;
  EXPECT_FALSE(FontFace::FromFile(path, error));
  // Looks for a part of the message, so a case may name just the words that matter to it.
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, DamagedFontTest,
    ::testing::Values(
        BadFont{"BrokenShortGlyphIndex", [] { return test::WithBrokenGlyphIndex(test::ReadBytes(kShippedFont)); },
                "damaged font"},
        BadFont{"BrokenLongGlyphIndex", [] { return test::WithBrokenGlyphIndex(test::ReadBytes(kLongOffsetFont)); },
                "damaged font"},
        BadFont{"TruncatedToHalf", [] { return test::Truncated(test::ReadBytes(kShippedFont), 0.5); }, "font"},
        BadFont{"TruncatedToItsTableDirectory", [] { return test::Truncated(test::ReadBytes(kShippedFont), 0.003); },
                "not a font"},
        BadFont{"Empty", [] { return std::vector<std::uint8_t>{}; }, "not a font"},
        BadFont{"PlainText",
                [] {
                  const std::string text = "not a font, only some text that is long enough to be read";
                  return std::vector<std::uint8_t>(text.begin(), text.end());
                },
                "not a font"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FontFaceTest, ReadsOnlyRegularFiles) {
  test::TempDir dir;
  std::string error;
  EXPECT_FALSE(FontFace::FromFile((dir.Path() / "missing.ttf").string(), error));
  EXPECT_EQ(error, "file not found");
  // The folder exists and has a font's extension, so neither of those is enough to be accepted.
  fs::create_directories(dir.Path() / "folder.ttf");
  EXPECT_FALSE(FontFace::FromFile((dir.Path() / "folder.ttf").string(), error));
  EXPECT_EQ(error, "not a regular file");
  EXPECT_FALSE(FontFace::FromFile("/dev/zero", error)) << "a device would be read without end";
  EXPECT_EQ(error, "not a regular file");
}

}  // namespace
}  // namespace kc::text
