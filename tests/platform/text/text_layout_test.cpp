#include "platform/text/text_layout.h"

#include <gtest/gtest.h>

#include <memory>

namespace kc::text {
namespace {

const std::string kFont = KC_ASSETS_DIR "/fonts/Quicksand-Bold.ttf";

class TextLayoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    face_ = FontFace::FromFile(kFont, error).release();
    ASSERT_TRUE(face_) << error;
  }
  static void TearDownTestSuite() {
    delete face_;
    face_ = nullptr;
  }
  static const FontFace& Face() { return *face_; }

  static float WidthAt(const std::string& text, float size) {
    return LayOut(Face(), text, {size, 0, 0, 0}).Width();
  }

  // How many glyphs each line holds.
  static std::vector<std::size_t> GlyphsPerLine(const TextBlock& block) {
    std::vector<std::size_t> n;
    for (const TextLine& line : block.lines) n.push_back(line.glyphs.size());
    return n;
  }

  static void ExpectInside(const TextBlock& block, const TextBox& box, const std::string& text) {
    EXPECT_LE(block.Width(), box.width * 1.0001f) << text;
    if (box.height > 0) {
      EXPECT_LE(block.Height(), box.height * 1.0001f) << text;
    }
  }

 private:
  static const FontFace* face_;
};

const FontFace* TextLayoutTest::face_ = nullptr;

TEST_F(TextLayoutTest, WithoutABoxOnlyNewlinesBreakAndTheSizeStays) {
  const TextBlock block = LayOut(Face(), "Who likes to swing\nin trees?", {0.5f, 0, 0, 0.2f});
  EXPECT_EQ(block.size, 0.5f);
  EXPECT_EQ(GlyphsPerLine(block), (std::vector<std::size_t>{18, 9}));
  EXPECT_EQ(block.Height(), 1.0f);
  EXPECT_EQ(LayOut(Face(), "", {0.5f, 0, 0, 0}).lines.size(), 0u) << "no text, no lines";
}

TEST_F(TextLayoutTest, ALineIsItsAdvancesAndKeepsItsInkInside) {
  const TextLine hh = SetLine(Face(), U"HH");
  const GlyphMetrics& h = Face().Metrics(U'H');
  EXPECT_FLOAT_EQ(hh.glyphs[1].x, h.advance);
  EXPECT_FLOAT_EQ(hh.Width(), 2 * h.advance);
  // A glyph whose ink reaches past its advance widens the line to hold the ink.
  const TextLine j = SetLine(Face(), U"j");
  EXPECT_LE(j.left, Face().Metrics(U'j').inkLeft);
  EXPECT_GE(j.right, Face().Metrics(U'j').inkRight);
}

struct FitCase {
  const char* text;
  float widthInSizes;   // the box's width, in lines of the label's size
  float heightInSizes;  // 0: no height limit
  float minFraction;    // the smallest size, as a fraction of the size
  std::size_t fewestLines, mostLines;
  enum { Kept, Shrunk, AtMinimum, BelowMinimum } size;
};

class TextFitTest : public TextLayoutTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(TextFitTest, StaysInsideItsBox) {
  const FitCase& c = GetParam();
  const float size = 0.5f;
  const TextBox box{size, c.widthInSizes * size, c.heightInSizes * size, c.minFraction * size};
  const TextBlock block = LayOut(Face(), c.text, box);
  ExpectInside(block, box, c.text);
  EXPECT_GE(block.lines.size(), c.fewestLines) << c.text;
  EXPECT_LE(block.lines.size(), c.mostLines) << c.text;
  switch (c.size) {
    case FitCase::Kept: EXPECT_EQ(block.size, size); break;
    case FitCase::Shrunk:
      EXPECT_LT(block.size, size);
      EXPECT_GT(block.size, box.minSize);
      break;
    case FitCase::AtMinimum: EXPECT_FLOAT_EQ(block.size, box.minSize); break;
    case FitCase::BelowMinimum: EXPECT_LT(block.size, box.minSize); break;
  }
  // Every glyph of the text is still there (spaces at breaks aside).
  std::size_t glyphs = 0;
  for (const TextLine& line : block.lines) glyphs += line.glyphs.size();
  std::size_t letters = 0;
  for (const char* p = c.text; *p; ++p) letters += *p != ' ' && *p != '\n';
  EXPECT_GE(glyphs, letters) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, TextFitTest,
    ::testing::Values(
        // Fits as it is.
        FitCase{"Farm", 10, 1, 0.5f, 1, 1, FitCase::Kept},
        // Wraps at a space before it shrinks.
        FitCase{"Who likes to swing in trees?", 8, 3, 0.5f, 2, 3, FitCase::Kept},
        // One line only: the words shrink onto it.
        FitCase{"Who likes to swing in trees?", 9, 1, 0.3f, 1, 1, FitCase::Shrunk},
        // A word too long for the box, shrinking allowed.
        FitCase{"Hippopotamus", 4, 1, 0.5f, 1, 1, FitCase::Shrunk},
        // Not even at the minimum: broken inside the word, at the minimum size.
        FitCase{"Hippopotamus", 2, 0, 0.8f, 2, 12, FitCase::AtMinimum},
        // The broken word is still too tall for the box: smaller than the minimum
        // rather than outside the box.
        FitCase{"Hippopotamus", 2, 1, 0.8f, 1, 12, FitCase::BelowMinimum},
        // No smaller size given: it wraps and breaks but keeps its size.
        FitCase{"What is red and crunchy?", 5, 0, 0, 3, 5, FitCase::Kept},
        // A hard break stays a break.
        FitCase{"A\na", 5, 2, 0.5f, 2, 2, FitCase::Kept}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(TextLayoutTest, ShrinksOnlyAsFarAsNeeded) {
  const float size = 0.5f;
  const float natural = WidthAt("Vehicles", size);
  const TextBox box{size, natural * 0.8f, size, size * 0.5f};
  const TextBlock block = LayOut(Face(), "Vehicles", box);
  ExpectInside(block, box, "Vehicles");
  EXPECT_GT(block.size, size * 0.8f * 0.93f) << "within a step of the largest size that fits";
}

TEST_F(TextLayoutTest, DecodesUtf8AndReplacesMalformedBytes) {
  EXPECT_EQ(DecodeUtf8("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), U"A\u00E9\u20AC\U0001F600");
  EXPECT_EQ(DecodeUtf8("\xC3"), U"\uFFFD") << "cut short";
  EXPECT_EQ(DecodeUtf8("\xC3(x"), U"\uFFFD(x") << "a lead byte without its continuation";
  EXPECT_EQ(DecodeUtf8("\xFF" "b"), U"\uFFFDb");
}

}  // namespace
}  // namespace kc::text
