/*
 * Checks the three functions that handle file names and paths as text: one accepts a relative path
 * only if it stays inside its folder, one accepts a single name without separators, and one quotes
 * a path for a log. The first two run through tables of accepted and refused strings, each row
 * becoming a test of its own named after its text. The tables hold control characters and even a
 * zero byte, so the strings are std::string throughout and are escaped before they are printed.
 */
#include "platform/assets/asset_path.h"

#include <string>

#include <gtest/gtest.h>
#include "support/case_name.h"

namespace kc {
namespace {

using namespace std::string_literals;

struct PathCase {
  std::string path;
  bool safe;
};
// gtest finds this function by the type of its argument. It prints the path escaped, so a failure
// with a line break or zero byte in it stays readable.
void PrintTo(const PathCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.path); }

class SafeRelativePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(SafeRelativePathTest, AcceptsOnlyPlainSegmentsInsideTheFolder) {
  const PathCase& c = GetParam();
  const auto result = SafeRelativePath(c.path);
  EXPECT_EQ(result.has_value(), c.safe);
  // The expectation above does not end the test, so the result may be empty here and must not be
  // read without this check.
  if (c.safe && result) {
    EXPECT_EQ(*result, c.path);  // returned as given, never rewritten
  }
}

// Dots are refused only when they make up a whole segment: "x..y/...png" passes, while "a/.." is
// refused although it would stay inside the folder. Backslashes and drive letters are refused on
// each platform. The s suffix keeps the part after the zero byte, which a plain literal would
// lose.
INSTANTIATE_TEST_SUITE_P(
    Paths, SafeRelativePathTest,
    ::testing::Values(PathCase{"sounds/click.ogg", true}, PathCase{"a.png", true},
                      PathCase{"decks/animals/cat 1.json", true}, PathCase{"x..y/...png", true},
                      PathCase{"", false}, PathCase{"../x.png", false}, PathCase{"..", false},
                      PathCase{".", false}, PathCase{"./a.png", false}, PathCase{"a/./b.png", false},
                      PathCase{"/etc/passwd", false}, PathCase{"a/../../b.ogg", false},
                      PathCase{"a/..", false}, PathCase{"a//b", false}, PathCase{"a/", false},
                      PathCase{"a\\b.png", false}, PathCase{"..\\x.png", false}, PathCase{"C:/x", false},
                      PathCase{"C:x.png", false}, PathCase{"a/b\0c.png"s, false}, PathCase{"a\nb.png", false},
                      PathCase{"tab\t.png", false}, PathCase{"del\x7f.png", false}),
    [](const auto& info) {
      return (info.param.safe ? "Accepts_" : "Refuses_") + test::Spelled(info.param.path);
    });

struct NameCase {
  std::string name;
  bool plain;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.name); }

class IsPlainNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(IsPlainNameTest, RefusesSeparatorsDotsAndControlCharacters) {
  EXPECT_EQ(IsPlainName(GetParam().name), GetParam().plain) << "name: " << GetParam().name;
}

// A name is a single segment, so "a/b" is refused here although it would do as a path. Three dots
// are an ordinary name; only one or two have a special meaning.
INSTANTIATE_TEST_SUITE_P(Names, IsPlainNameTest,
                         ::testing::Values(NameCase{"animals", true}, NameCase{"Farm Animals 2", true},
                                           NameCase{"...", true}, NameCase{"", false}, NameCase{".", false},
                                           NameCase{"..", false}, NameCase{"a/b", false},
                                           NameCase{"a\\b", false}, NameCase{"../x", false},
                                           NameCase{"C:", false}, NameCase{"a\0b"s, false},
                                           NameCase{"line\r", false}),
                         [](const auto& info) {
                           return (info.param.plain ? "Plain_" : "NotPlain_") + test::Spelled(info.param.name);
                         });

TEST(QuotedPath, EscapesWhatWouldBreakALogLine) {
  EXPECT_EQ(QuotedPath("sounds/click.ogg"), "\"sounds/click.ogg\"");
  EXPECT_EQ(QuotedPath("a\nb"), "\"a\\nb\"");
  // Without the s suffix the string would end at the zero byte and the test would see just "a".
  EXPECT_EQ(QuotedPath("a\0b"s), "\"a\\u0000b\"");
  EXPECT_EQ(QuotedPath("say \"hi\""), "\"say \\\"hi\\\"\"");
  // The byte 0xFF cannot occur in UTF-8. It comes out as EF BF BD, the encoding of the replacement
  // character U+FFFD, so a broken file name can still be logged.
  EXPECT_EQ(QuotedPath("bad\xff"), "\"bad\xef\xbf\xbd\"");  // not UTF-8: replaced, not thrown
}

}  // namespace
}  // namespace kc
