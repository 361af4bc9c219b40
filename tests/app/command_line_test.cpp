/*
 * Checks the command line parser and the default length of headless runs. Each test hands in an
 * argument list and looks at which alternative of ParseResult comes back: options, an error, a
 * help request or a version request. Two tables carry most of the weight, one of accepted lines
 * with the options they give and one of rejected lines with the words their error must hold. A
 * third table feeds parsed options on to DefaultHeadlessSeconds.
 */
#include "app/command_line.h"

#include "app/version.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kc::app {

// GoogleTest finds PrintTo by argument-dependent lookup, so these two printers stand in kc::app
// beside the types they print and not in the unnamed namespace below. They make a failed
// comparison show readable values.
void PrintTo(const SafeArea& area, std::ostream* out) {
  *out << area.x << "," << area.y << "," << area.w << "," << area.h;
}
void PrintTo(const Screenshot& shot, std::ostream* out) { *out << shot.time << ":" << shot.file; }

namespace {

using ::testing::HasSubstr;

// Puts a program name in front, as a real argv has, so the cases list only what follows it. The
// pointers in argv borrow from the strings in arguments, which outlive the call.
ParseResult Parse(const std::vector<std::string>& arguments) {
  std::vector<const char*> argv{"kidcards"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Compares field by field so that a failure names the option that differs, and goes on to the
// remaining fields after a mismatch. A field added to Options needs its own line here, or the
// table below will not notice when it is wrong.
void ExpectSameOptions(const Options& actual, const Options& expected) {
  EXPECT_EQ(actual.assetsDir, expected.assetsDir);
  EXPECT_EQ(actual.dataDir, expected.dataDir);
  EXPECT_EQ(actual.screenWidth, expected.screenWidth);
  EXPECT_EQ(actual.screenHeight, expected.screenHeight);
  EXPECT_EQ(actual.safeArea, expected.safeArea);
  EXPECT_EQ(actual.seed, expected.seed);
  EXPECT_EQ(actual.headless, expected.headless);
  EXPECT_EQ(actual.fps, expected.fps);
  EXPECT_EQ(actual.seconds, expected.seconds);
  EXPECT_EQ(actual.scriptFile, expected.scriptFile);
  EXPECT_EQ(actual.traceFile, expected.traceFile);
  EXPECT_EQ(actual.microphoneFile, expected.microphoneFile);
  EXPECT_EQ(actual.screenshots, expected.screenshots);
}

TEST(CommandLine, PlainStartGivesTheDocumentedDefaults) {
  const ParseResult result = Parse({});
  const Options* options = std::get_if<Options>(&result);
  ASSERT_NE(options, nullptr);
  // Both directories stay empty when they are not given: the parser reports that nothing was
  // chosen and does not fill in a path.
  EXPECT_EQ(options->assetsDir, "") << "found next to the executable or in its share/kidcards";
  EXPECT_EQ(options->dataDir, "");
  EXPECT_EQ(options->screenWidth, 540);
  EXPECT_EQ(options->screenHeight, 960);
  // With no --safe-area the whole window counts as safe, so this has to follow the default width
  // and height above.
  EXPECT_EQ(options->safeArea, (SafeArea{0, 0, 540, 960}));
  EXPECT_EQ(options->seed, 0u);
  EXPECT_FALSE(options->headless);
  EXPECT_EQ(options->fps, 60);
  EXPECT_FALSE(options->seconds.has_value());
  EXPECT_FALSE(options->scriptFile.has_value());
  EXPECT_FALSE(options->traceFile.has_value());
  EXPECT_TRUE(options->screenshots.empty());
}

// One accepted command line. The name becomes the test's suffix, so it may hold only letters and
// digits and must be unique within the table.
struct GoodCase {
  const char* name;
  std::vector<std::string> arguments;
  // Applied to the plain-start defaults to give the expected options.
  std::function<void(Options&)> expect;
};
// Prints the case as a command line. PrintToString puts quotes around each argument and escapes
// control characters, so spaces and empty values stay visible.
void PrintTo(const GoodCase& c, std::ostream* os) {
  *os << "kidcards";
  for (const std::string& a : c.arguments) *os << " " << ::testing::PrintToString(a);
}

class GoodCommandLine : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodCommandLine, GivesTheseOptions) {
  const ParseResult result = Parse(GetParam().arguments);
  // FAIL returns from the test at once and shows the parser's own message, which says more than
  // the bare type check on the next line.
  if (const auto* error = std::get_if<CommandLineError>(&result)) FAIL() << error->message;
  ASSERT_TRUE(std::holds_alternative<Options>(result));
  // A default Options is the baseline, and a case's expect function changes only what its
  // arguments should alter. An unintended side effect on another compared field therefore fails
  // the case too.
  Options expected;
  GetParam().expect(expected);
  ExpectSameOptions(std::get<Options>(result), expected);
}

// Accepted lines, many at the very edge of a range: the seed 18446744073709551615 is 2^64 - 1, and
// 1 and 1000 are the lowest and highest frame rates. The rejected table holds the next value
// beyond each. Options are given both as "--name value" and as "--name=value".
INSTANTIATE_TEST_SUITE_P(
    Table, GoodCommandLine,
    ::testing::Values(
        GoodCase{"HeadlessDefaultsToFullHdPortrait",
                 {"--headless"},
                 [](Options& o) {
                   // --headless alone also changes the default screen from 540x960 to 1080x1920,
                   // and the safe area follows it. Other headless cases without --screen repeat
                   // these lines for that reason.
                   o.headless = true;
                   o.screenWidth = 1080;
                   o.screenHeight = 1920;
                   o.safeArea = {0, 0, 1080, 1920};
                 }},
        GoodCase{"HeadlessWithScreenUsesIt",
                 {"--headless", "--screen", "720x1280"},
                 [](Options& o) {
                   // An explicit size wins over the headless default, and the safe area follows
                   // the size given.
                   o.headless = true;
                   o.screenWidth = 720;
                   o.screenHeight = 1280;
                   o.safeArea = {0, 0, 720, 1280};
                 }},
        GoodCase{"SafeAreaTouchingTheScreenEdges",
                 {"--screen", "800x600", "--safe-area", "20,10,780,590"},
                 [](Options& o) {
                   o.screenWidth = 800;
                   o.screenHeight = 600;
                   // 20 + 780 = 800 and 10 + 590 = 600, so the area ends exactly on the right and
                   // bottom edges, which is still inside.
                   o.safeArea = {20, 10, 780, 590};
                 }},
        GoodCase{"SafeAreaBeforeScreenIsJudgedAgainstIt",
                 {"--safe-area", "0,0,700,1200", "--screen=720x1280"},
                 [](Options& o) {
                   o.screenWidth = 720;
                   o.screenHeight = 1280;
                   // 700x1200 would not fit the default 540x960 window. It is accepted because the
                   // check waits until the later --screen has been read.
                   o.safeArea = {0, 0, 700, 1200};
                 }},
        GoodCase{"LargestSeed",
                 {"--seed", "18446744073709551615"},
                 [](Options& o) { o.seed = UINT64_MAX; }},
        GoodCase{"LowestFps", {"--headless", "--fps", "1"},
                 [](Options& o) {
                   o.headless = true;
                   o.screenWidth = 1080;
                   o.screenHeight = 1920;
                   o.safeArea = {0, 0, 1080, 1920};
                   o.fps = 1;
                 }},
        GoodCase{"HeadlessMicrophoneFile",
                 {"--headless", "--microphone", "voice.wav"},
                 [](Options& o) {
                   o.headless = true;
                   o.screenWidth = 1080;
                   o.screenHeight = 1920;
                   o.safeArea = {0, 0, 1080, 1920};
                   // Accepted here because the run is headless; the rejected table has the same
                   // option without --headless.
                   o.microphoneFile = "voice.wav";
                 }},
        GoodCase{"HighestFps", {"--fps=1000"}, [](Options& o) { o.fps = 1000; }},
        GoodCase{"FractionalSeconds", {"--seconds", "2.5"}, [](Options& o) { o.seconds = 2.5; }},
        GoodCase{"Files",
                 {"--assets", "/opt/kc/assets", "--data-dir", "/tmp/kc", "--script", "play.txt", "--trace",
                  "out.jsonl"},
                 [](Options& o) {
                   o.assetsDir = "/opt/kc/assets";
                   o.dataDir = "/tmp/kc";
                   o.scriptFile = "play.txt";
                   o.traceFile = "out.jsonl";
                 }},
        GoodCase{"ScreenshotsKeepTheirOrderAndColonsInFileNames",
                 {"--screenshot", "3:late.png", "--screenshot", "0:shots/first:0.png", "--screenshot=1.5:b.png"},
                 [](Options& o) {
                   // The list keeps the order of the command line, 3 then 0 then 1.5, and is not
                   // sorted by time. Only the first colon separates time from file, so
                   // "0:shots/first:0.png" gives time 0 and the file "shots/first:0.png".
                   o.screenshots = {{3, "late.png"}, {0, "shots/first:0.png"}, {1.5, "b.png"}};
                 }}),
    [](const ::testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.name); });

// One rejected command line, under the same naming rule as GoodCase.
struct BadCase {
  const char* name;
  std::vector<std::string> arguments;
  // Parts the one-line message must hold: at least the option and the bad value.
  std::vector<std::string> messageParts;
};
// Quoting and escaping matter most here, since some cases hold a newline or an escape character
// that would otherwise break up the test output.
void PrintTo(const BadCase& c, std::ostream* os) {
  *os << "kidcards";
  for (const std::string& a : c.arguments) *os << " " << ::testing::PrintToString(a);
}

class BadCommandLine : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCommandLine, IsRejectedNamingTheArgument) {
  const ParseResult result = Parse(GetParam().arguments);
  const auto* error = std::get_if<CommandLineError>(&result);
  // Stops the test when the line was accepted, as error is null then and the checks below read
  // through it.
  ASSERT_NE(error, nullptr) << "accepted";
  // The message must stay on one line even when the rejected value itself contains a newline.
  EXPECT_EQ(error->message.find('\n'), std::string::npos) << error->message;
  for (const std::string& part : GetParam().messageParts) EXPECT_THAT(error->message, HasSubstr(part));
}

// Rejected lines, each wrong in one respect. The safe area is measured against the screen in
// force: 541 is one too wide for the default window, and 1 + 1920 = 1921 is one too tall for the
// headless screen. In the overflow case 1 + 2147483647 does not fit a 32-bit int, so a plain int
// sum could not be relied on to reject it. Expected values carry their quotes, and control
// characters appear in escaped form, such as a backslash and an n for a newline.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCommandLine,
    ::testing::Values(
        BadCase{"MicrophoneFileInAWindow", {"--microphone", "voice.wav"}, {"--microphone", "--headless"}},
        BadCase{"ScreenWithoutHeight", {"--screen", "10x"}, {"--screen", "WxH", "\"10x\""}},
        BadCase{"ScreenZeroWidth", {"--screen", "0x100"}, {"--screen", "\"0x100\""}},
        BadCase{"ScreenNegativeHeight", {"--screen", "100x-5"}, {"--screen", "\"100x-5\""}},
        BadCase{"ScreenThreeParts", {"--screen", "1x2x3"}, {"--screen", "\"1x2x3\""}},
        BadCase{"ScreenWithCapitalX", {"--screen", "100X100"}, {"--screen", "\"100X100\""}},
        BadCase{"ScreenMissingValue", {"--screen"}, {"--screen"}},
        BadCase{"SafeAreaThreeParts", {"--safe-area", "1,2,3"}, {"--safe-area", "X,Y,W,H", "\"1,2,3\""}},
        BadCase{"SafeAreaNegativeX", {"--safe-area", "-1,0,10,10"}, {"--safe-area", "\"-1,0,10,10\""}},
        BadCase{"SafeAreaZeroWidth", {"--safe-area", "0,0,0,10"}, {"--safe-area", "\"0,0,0,10\""}},
        BadCase{"SafeAreaWiderThanWindow", {"--safe-area", "0,0,541,960"},
                {"--safe-area", "\"0,0,541,960\"", "540x960"}},
        BadCase{"SafeAreaAboveHeadlessScreen", {"--headless", "--safe-area", "0,1,1080,1920"},
                {"--safe-area", "\"0,1,1080,1920\"", "1080x1920"}},
        BadCase{"SafeAreaOverflowingInt", {"--screen", "100x100", "--safe-area", "1,0,2147483647,1"},
                {"--safe-area", "\"1,0,2147483647,1\""}},
        BadCase{"SeedNegative", {"--seed", "-1"}, {"--seed", "\"-1\""}},
        BadCase{"SeedBeyond64Bits", {"--seed", "18446744073709551616"}, {"--seed", "\"18446744073709551616\""}},
        BadCase{"SeedWithTrailingText", {"--seed", "12abc"}, {"--seed", "\"12abc\""}},
        BadCase{"SeedGivenTwice", {"--seed", "1", "--seed", "2"}, {"--seed"}},
        BadCase{"FpsZero", {"--fps", "0"}, {"--fps", "\"0\""}},
        BadCase{"FpsAboveLimit", {"--fps", "1001"}, {"--fps", "\"1001\""}},
        BadCase{"FpsFractional", {"--fps", "2.5"}, {"--fps", "\"2.5\""}},
        BadCase{"SecondsZero", {"--seconds", "0"}, {"--seconds", "\"0\""}},
        BadCase{"SecondsNegative", {"--seconds", "-3"}, {"--seconds", "\"-3\""}},
        BadCase{"SecondsNotANumber", {"--seconds", "nan"}, {"--seconds", "\"nan\""}},
        BadCase{"ScreenshotWithoutTime", {"--screenshot", "shot.png"}, {"--screenshot", "T:FILE", "\"shot.png\""}},
        BadCase{"ScreenshotNegativeTime", {"--screenshot", "-1:a.png"}, {"--screenshot", "\"-1:a.png\""}},
        BadCase{"ScreenshotWithoutFile", {"--screenshot", "2:"}, {"--screenshot", "\"2:\""}},
        BadCase{"ScreenshotWordTime", {"--screenshot", "soon:a.png"}, {"--screenshot", "\"soon:a.png\""}},
        BadCase{"ScreenshotTakesOneValueEachTime", {"--screenshot", "1:a.png", "2:b.png"},
                {"unexpected argument", "\"2:b.png\""}},
        BadCase{"UnknownOption", {"--headles"}, {"unknown option", "\"--headles\""}},
        BadCase{"UnknownOptionWithValue", {"--fast", "2"}, {"unknown option", "\"--fast\""}},
        BadCase{"StrayArgument", {"play.txt"}, {"unexpected argument", "\"play.txt\""}},
        // Found by fuzzing: a value holding a newline broke the one-line error.
        BadCase{"FlagGivenAValueWithANewline", {"--headless=on\n"}, {"--headless", "on\\n"}},
        BadCase{"ScreenWithControlCharacters", {"--screen", "10x\n\x1b"}, {"--screen", "\"10x\\n\\x1b\""}}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// Pins the full wording once; the table above checks only parts of each message.
TEST(CommandLine, ErrorLineReadsAsOptionExpectationAndValue) {
  const ParseResult result = Parse({"--screen", "10x"});
  ASSERT_TRUE(std::holds_alternative<CommandLineError>(result));
  EXPECT_EQ(std::get<CommandLineError>(result).message,
            "--screen: expected WxH with positive integers, got \"10x\"");
}

// Help takes precedence over the options around it: with "--headless --help --seed 7" the result
// is a HelpRequest and not Options, wherever the flag stands among them.
TEST(CommandLine, HelpIsAskedForWithEitherSpellingEvenAmongOtherOptions) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, {"-h"}, {"--headless", "--help", "--seed", "7"}}) {
    const ParseResult result = Parse(arguments);
    const auto* help = std::get_if<HelpRequest>(&result);
    ASSERT_NE(help, nullptr) << arguments.front();
    // This list is kept by hand, so a new option is checked for in the help text only once it is
    // added here.
    for (const char* option : {"--assets", "--data-dir", "--screen", "--safe-area", "--seed", "--headless",
                               "--fps", "--seconds", "--script", "--trace", "--screenshot", "--microphone"}) {
      EXPECT_THAT(help->text, HasSubstr(option));
    }
    // tap-object is an input script command and not an option, so the help has to cover scripts as
    // well.
    EXPECT_THAT(help->text, HasSubstr("tap-object"));
  }
}

// Like help, a version request wins over valid options before and after it.
TEST(CommandLine, VersionIsOneLineWithTheBuildsVersionEvenAmongOtherOptions) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--version"}, {"--headless", "--version", "--seed", "7"}}) {
    const ParseResult result = Parse(arguments);
    const auto* version = std::get_if<VersionRequest>(&result);
    ASSERT_NE(version, nullptr) << arguments.front();
    // The text is compared whole, including its single closing newline, so it can be printed as it
    // stands.
    EXPECT_EQ(version->text, std::string("kidcards ") + kVersion + "\n");
  }
  // MatchesRegex has to match the entire string, so a version such as 1.2 or 1.2.3-beta fails;
  // exactly three numbers joined by dots pass.
  EXPECT_THAT(std::string(kVersion), ::testing::MatchesRegex("[0-9]+\\.[0-9]+\\.[0-9]+"));
}

}  // namespace
// One command line and the run length that should be worked out for it.
struct RunLengthCase {
  const char* name;
  std::vector<std::string> args;
  // Empty means that no default length is supplied, either because the line already sets an end or
  // because the run is not headless.
  std::optional<double> seconds;  // how long a run without its own end runs
};

class DefaultRunLength : public ::testing::TestWithParam<RunLengthCase> {};

// Parses a real command line first and does not build Options by hand, so the length is worked out
// from the same fields a program start would give it.
TEST_P(DefaultRunLength, AHeadlessRunThatWouldNeverEndGetsALength) {
  std::vector<const char*> argv{"kidcards"};
  for (const std::string& a : GetParam().args) argv.push_back(a.c_str());
  const ParseResult parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  const Options* options = std::get_if<Options>(&parsed);
  // A line the parser rejects stops the test here, before options is read through.
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(DefaultHeadlessSeconds(*options), GetParam().seconds);
}

// Ten seconds is the floor, and a screenshot gets one second after its time: 14.5 + 1 = 15.5 beats
// 10, while 2 + 1 = 3 does not. --seconds, a script or a windowed run each give no default at all.
INSTANTIATE_TEST_SUITE_P(
    Table, DefaultRunLength,
    ::testing::Values(RunLengthCase{"HeadlessAloneRunsTenSeconds", {"--headless"}, 10.0},
                      RunLengthCase{"ALateScreenshotIsWaitedFor", {"--headless", "--screenshot", "14.5:a.png"}, 15.5},
                      RunLengthCase{"AnEarlyScreenshotKeepsTen", {"--headless", "--screenshot", "2:a.png"}, 10.0},
                      RunLengthCase{"SecondsGiven", {"--headless", "--seconds", "3"}, std::nullopt},
                      RunLengthCase{"AScriptEndsItself", {"--headless", "--script", "s.txt"}, std::nullopt},
                      RunLengthCase{"AWindowIsClosedByTheUser", {}, std::nullopt}),
    [](const ::testing::TestParamInfo<RunLengthCase>& info) { return std::string(info.param.name); });

}  // namespace kc::app
