/*
 * Pins down how a text script of timed input events is parsed, loaded from disk and played back.
 * ParseInputScript takes the text and LoadInputScript a path; both give a variant holding either
 * the events, sorted by time, or one ScriptError. Tables of good and bad lines fix the grammar and
 * the exact messages, and the tests around them cover what depends on several lines or on real
 * files. ParseOk unwraps successful parses and also feeds ScriptPlayer, which remembers what it
 * has handed out, so the order of TakeDue calls within a test matters.
 */
#include "app/input_script.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/time.h"

namespace kc::app {

// GoogleTest finds this through argument-dependent lookup, which does not look into the unnamed
// namespace below, so it has to stay out here. Without it a failed comparison would show an event
// as raw bytes.
void PrintTo(const ScriptEvent& event, std::ostream* out) {
  *out << "{t=" << event.time << " kind=" << static_cast<int>(event.kind) << " x=" << event.x
       << " y=" << event.y << " name=\"" << event.objectName << "\" line=" << event.line << "}";
}

namespace {

using Kind = ScriptEvent::Kind;

// The braces fill the struct by position, so they must follow its member order. Events without a
// point expect 0, 0 and events without text expect an empty name; typed text, dropped paths, key
// names and button names all travel in that same name field.
ScriptEvent Event(double time, Kind kind, float x, float y, std::string name, int line) {
  return ScriptEvent{time, kind, x, y, std::move(name), line};
}

// A parse error is recorded as a non-fatal failure, because ASSERT_ macros cannot be used in a
// function that returns a value. The caller carries on with an empty list, so it must check the
// size before indexing.
std::vector<ScriptEvent> ParseOk(const std::string& text) {
  ScriptParseResult result = ParseInputScript(text, "play.txt");
  if (const auto* error = std::get_if<ScriptError>(&result)) ADD_FAILURE() << error->message;
  // The explicit move is needed: the list sits inside the local variant, and returning *events
  // alone would copy it.
  if (auto* events = std::get_if<std::vector<ScriptEvent>>(&result)) return std::move(*events);
  return {};
}

struct GoodLine {
  // Becomes the last part of the test's name, so it must be unique within the table and hold only
  // letters, digits or underscores.
  const char* name;
  std::string text;
  ScriptEvent expected;
};
// Prints the text as an escaped literal, so tabs and the \r\n of a row can be seen in the test
// output.
void PrintTo(const GoodLine& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class GoodScriptLine : public ::testing::TestWithParam<GoodLine> {};

TEST_P(GoodScriptLine, GivesThisEvent) {
  const std::vector<ScriptEvent> events = ParseOk(GetParam().text);
  // Fatal on purpose, since events[0] below is undefined on an empty list.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], GetParam().expected);
}

// Coordinates are compared exactly, hence the f suffixes: 0.1 in a script must become the same
// float as 0.1f. Both ends of a range are allowed, 0 and 1 for points and -1 for the stick. Free
// text runs to a # or the line's end and loses only its outer blanks: "  Play  Button  " becomes
// "Play  Button", and "Home\r\n" becomes "Home".
INSTANTIATE_TEST_SUITE_P(
    Table, GoodScriptLine,
    ::testing::Values(
        GoodLine{"DownAtTheOrigin", "0 down 0 0", Event(0, Kind::Down, 0, 0, "", 1)},
        GoodLine{"Move", "1.5 move 0.25 0.75", Event(1.5, Kind::Move, 0.25f, 0.75f, "", 1)},
        GoodLine{"UpAtTheFarCorner", "2 up 1 1", Event(2, Kind::Up, 1, 1, "", 1)},
        GoodLine{"Tap", "3 tap 0.5 0.125", Event(3, Kind::Tap, 0.5f, 0.125f, "", 1)},
        GoodLine{"TapObjectNameWithSpaceAndColon", "4 tap-object Snd: click",
                 Event(4, Kind::TapObject, 0, 0, "Snd: click", 1)},
        GoodLine{"TapObjectNameTrimmedInnerSpacesKept", "4 tap-object   Play  Button  ",
                 Event(4, Kind::TapObject, 0, 0, "Play  Button", 1)},
        GoodLine{"TapObjectNameEndsAtComment", "4 tap-object Next # go on",
                 Event(4, Kind::TapObject, 0, 0, "Next", 1)},
        GoodLine{"TypeKeepsInnerSpacesAndLetters", "4.5 type  Grandma Zoë ", Event(4.5, Kind::Type, 0, 0, "Grandma Zoë", 1)},
        GoodLine{"DropKeepsThePathWithItsSpaces", "4.6 drop  photos/Grandma at home.jpg ",
                 Event(4.6, Kind::Drop, 0, 0, "photos/Grandma at home.jpg", 1)},
        GoodLine{"DropEndsAtAComment", "4.7 drop /tmp/dog.png # the dog", Event(4.7, Kind::Drop, 0, 0, "/tmp/dog.png", 1)},
        GoodLine{"Enter", "4.8 enter", Event(4.8, Kind::Enter, 0, 0, "", 1)},
        GoodLine{"KeyByItsName", "4.9 key Tab # next", Event(4.9, Kind::Key, 0, 0, "Tab", 1)},
        GoodLine{"KeyDownAndKeyUp", "5 key-down Enter", Event(5, Kind::KeyDown, 0, 0, "Enter", 1)},
        GoodLine{"KeyUp", "5 key-up pad:a", Event(5, Kind::KeyUp, 0, 0, "pad:a", 1)},
        GoodLine{"GamepadButton", "5 button dpleft", Event(5, Kind::Button, 0, 0, "dpleft", 1)},
        GoodLine{"StickFromMinusOneToOne", "5.5 stick -1 0.25", Event(5.5, Kind::Stick, -1, 0.25f, "", 1)},
        GoodLine{"Quit", "5 quit", Event(5, Kind::Quit, 0, 0, "", 1)},
        GoodLine{"Kill", "6 kill", Event(6, Kind::Kill, 0, 0, "", 1)},
        GoodLine{"TabsIndentAndTrailingComment", "  \t7\tdown  0.1 0.2  # press",
                 Event(7, Kind::Down, 0.1f, 0.2f, "", 1)},
        GoodLine{"ExponentTime", "1e-3 quit", Event(0.001, Kind::Quit, 0, 0, "", 1)},
        GoodLine{"WindowsLineEnding", "0.5 tap-object Home\r\n", Event(0.5, Kind::TapObject, 0, 0, "Home", 1)}),
    [](const ::testing::TestParamInfo<GoodLine>& info) { return std::string(info.param.name); });

TEST(InputScript, CommentsAndBlankLinesGiveNothingButCountAsLines) {
  const std::vector<ScriptEvent> events = ParseOk(
      "# a walk through the menu\n"
      "\n"
      "   \t\n"
      "0.5 down 0.2 0.3\n"
      "#1 quit\n"
      "0.6 up 0.2 0.3");
  EXPECT_EQ(events, (std::vector<ScriptEvent>{Event(0.5, Kind::Down, 0.2f, 0.3f, "", 4),
                                              Event(0.6, Kind::Up, 0.2f, 0.3f, "", 6)}));
  // A script without events is valid, not an error; ParseOk would fail the test if either text
  // were rejected.
  EXPECT_TRUE(ParseOk("").empty());
  EXPECT_TRUE(ParseOk("# nothing to do\n\n").empty());
}

TEST(InputScript, SortsByTimeKeepingFileOrderForEqualTimes) {
  const std::vector<ScriptEvent> events = ParseOk(
      "2 quit\n"
      "1 down 0.5 0.5\n"
      "1 up 0.5 0.5\n"
      "0 move 0.1 0.1\n"
      "1 tap-object A\n"
      "1.0 tap-object B\n");
  EXPECT_EQ(events, (std::vector<ScriptEvent>{
                        Event(0, Kind::Move, 0.1f, 0.1f, "", 4), Event(1, Kind::Down, 0.5f, 0.5f, "", 2),
                        Event(1, Kind::Up, 0.5f, 0.5f, "", 3), Event(1, Kind::TapObject, 0, 0, "A", 5),
                        Event(1, Kind::TapObject, 0, 0, "B", 6), Event(2, Kind::Quit, 0, 0, "", 1)}));
}

struct BadLine {
  const char* name;
  std::string text;
  std::string message;  // after "play.txt:3: "
};
void PrintTo(const BadLine& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class BadScriptLine : public ::testing::TestWithParam<BadLine> {};

// The bad line comes after a comment and a blank line, so it is line 3.
TEST_P(BadScriptLine, IsRejectedNamingFileAndLine) {
  // The line after the bad one is valid, so the error can only come from the row's own text.
  const ScriptParseResult result = ParseInputScript("# header\n\n" + GetParam().text + "\n9 quit\n", "play.txt");
  // Must be fatal: std::get on the other alternative throws.
  ASSERT_TRUE(std::holds_alternative<ScriptError>(result)) << "accepted";
  EXPECT_EQ(std::get<ScriptError>(result).message, "play.txt:3: " + GetParam().message);
}

// Messages are compared whole, so rewording one in the parser means changing its row here. A wrong
// count of arguments gives the usage form ("1 tap 0.5 0.5 0.5"), while a right count with a bad
// value names the axis ("1 up left 0.5"). Points range from 0 to 1 but the stick from -1 to 1, and
// nan is refused as not being a number.
INSTANTIATE_TEST_SUITE_P(
    Table, BadScriptLine,
    ::testing::Values(
        BadLine{"UnknownEvent", "1 jump", "unknown event \"jump\""},
        BadLine{"EventWordsAreCaseSensitive", "1 Down 0 0", "unknown event \"Down\""},
        BadLine{"TapObjectNeedsASpace", "1 tap-objectPlay", "unknown event \"tap-objectPlay\""},
        BadLine{"XAboveOne", "1 down 1.5 0", "x must be between 0 and 1, got 1.5"},
        BadLine{"YBelowZero", "1 move 0 -0.1", "y must be between 0 and 1, got -0.1"},
        BadLine{"XNotANumber", "1 up left 0.5", "x must be a number, got \"left\""},
        BadLine{"YNotANumber", "1 tap 0.5 nan", "y must be a number, got \"nan\""},
        BadLine{"MissingY", "1 down 0.5", "expected \"T down X Y\""},
        BadLine{"MissingPoint", "1 move", "expected \"T move X Y\""},
        BadLine{"ExtraCoordinate", "1 tap 0.5 0.5 0.5", "expected \"T tap X Y\""},
        BadLine{"TapObjectWithoutName", "1 tap-object", "expected \"T tap-object NAME\""},
        BadLine{"TapObjectNameOnlyComment", "1 tap-object   # later", "expected \"T tap-object NAME\""},
        BadLine{"TypeWithoutText", "1 type", "expected \"T type TEXT\""},
        BadLine{"EnterWithText", "1 enter now", "expected \"T enter\""},
        BadLine{"DropWithoutPath", "1 drop  ", "expected \"T drop PATH\""},
        BadLine{"KeyWithoutName", "1 key", "expected \"T key NAME\""},
        BadLine{"KeyNameIsOneWord", "1 key-down Left Shift", "expected \"T key-down NAME\""},
        BadLine{"UnknownGamepadButton", "1 button z",
                "unknown gamepad button \"z\" (a, b, x, y, back, start, leftshoulder, rightshoulder, dpup, dpdown, "
                "dpleft, dpright)"},
        BadLine{"StickBeyondItsReach", "1 stick 0 -1.5", "y must be between -1 and 1, got -1.5"},
        BadLine{"StickWithOneAxis", "1 stick 0.5", "expected \"T stick X Y\""},
        BadLine{"QuitWithArgument", "1 quit now", "expected \"T quit\""},
        BadLine{"KillWithPoint", "1 kill 0 0", "expected \"T kill\""},
        BadLine{"NegativeTime", "-1 quit", "time must be a non-negative number of seconds, got \"-1\""},
        BadLine{"HexTime", "0x10 quit", "time must be a non-negative number of seconds, got \"0x10\""},
        BadLine{"MissingTime", "down 0.5 0.5", "time must be a non-negative number of seconds, got \"down\""},
        BadLine{"TimeOnly", "2", "expected an event after the time"}),
    [](const ::testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

TEST(InputScript, ReportsTheFirstBadLine) {
  const ScriptParseResult result = ParseInputScript("1 quit\n2 jump\n3 hop\n", "run.txt");
  ASSERT_TRUE(std::holds_alternative<ScriptError>(result));
  EXPECT_EQ(std::get<ScriptError>(result).message, "run.txt:2: unknown event \"jump\"");
}

// The whole text has to be the number, so blanks around it or a unit after it are refused. 1e999
// is well formed but too large for a double. The accepted values are exact in binary, which is why
// EXPECT_EQ can be used on them.
TEST(Seconds, AcceptsPlainNonNegativeDecimalsOnly) {
  EXPECT_EQ(ParseSeconds("0"), 0.0);
  EXPECT_EQ(ParseSeconds("2.25"), 2.25);
  EXPECT_EQ(ParseSeconds(".5"), 0.5);
  EXPECT_EQ(ParseSeconds("1e2"), 100.0);
  for (const char* bad : {"", "-0.5", "inf", "nan", "0x1p3", "1e999", " 1", "1 ", "1.2.3", "3s"}) {
    EXPECT_FALSE(ParseSeconds(bad).has_value()) << '"' << bad << '"';
  }
}

class ScriptFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name and process id keep the folders apart when tests run at the same time in
    // separate processes.
    folder_ = std::filesystem::temp_directory_path() /
              ("kc_input_script_" + std::string(test->name()) + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (folder_ / name).string();
    // Binary mode writes the newlines unchanged. The temporary stream closes at the end of this
    // statement, so the text is on file before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path folder_;
};

TEST_F(ScriptFile, LoadsTheEventsOfAFile) {
  const std::string path = Write("play.txt", "1 quit\n0.5 tap-object Snd: click\n");
  const ScriptParseResult result = LoadInputScript(path);
  // The streamed std::get runs only when the assertion fails, which is when the result does hold
  // an error.
  ASSERT_TRUE(std::holds_alternative<std::vector<ScriptEvent>>(result)) << std::get<ScriptError>(result).message;
  EXPECT_EQ(std::get<std::vector<ScriptEvent>>(result),
            (std::vector<ScriptEvent>{Event(0.5, Kind::TapObject, 0, 0, "Snd: click", 2),
                                      Event(1, Kind::Quit, 0, 0, "", 1)}));
}

// The path given to LoadInputScript takes the place that the name argument has in
// ParseInputScript's messages.
TEST_F(ScriptFile, ErrorsInAFileNameItsPath) {
  const std::string path = Write("bad.txt", "1 jump\n");
  const ScriptParseResult result = LoadInputScript(path);
  ASSERT_TRUE(std::holds_alternative<ScriptError>(result));
  EXPECT_EQ(std::get<ScriptError>(result).message, path + ":1: unknown event \"jump\"");
}

TEST_F(ScriptFile, UnreadableFilesAreErrorsNamingThemAndWhy) {
  // A pipe nobody writes to would block the read; /dev/zero would never end.
  const std::string pipe = (folder_ / "script.pipe").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const std::string huge = Write("huge.txt", "");
  // 16u << 20 is 16,777,216 bytes, or 16 MiB, and the extra byte puts the file just over the
  // limit.
  std::filesystem::resize_file(huge, (16u << 20) + 1);  // sparse: costs no disk
  const std::pair<std::string, std::string> cases[] = {
      {(folder_ / "missing.txt").string(), "file not found"},
      {folder_.string(), "is a folder, not a file"},
      {pipe, "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {huge, "larger than 16 MiB"},
  };
  for (const auto& [path, why] : cases) {
    const ScriptParseResult result = LoadInputScript(path);
    ASSERT_TRUE(std::holds_alternative<ScriptError>(result)) << path;
    // These messages carry no line number, as the failure concerns the file and not one of its
    // lines.
    EXPECT_EQ(std::get<ScriptError>(result).message, "cannot read input script \"" + path + "\": " + why);
  }
}

// GoogleTest builds a new fixture for each test, so every test starts with a player that has
// handed out nothing.
class Player : public ::testing::Test {
 protected:
  // Two events share t = 0.5, which is also a frame time at a 0.25 s step.
  ScriptPlayer player_{ParseOk(
      "0 down 0.5 0.5\n"
      "0.5 up 0.5 0.5\n"
      "0.5 tap-object Next\n"
      "1 quit\n")};
};

TEST_F(Player, HandsOutEachEventOnTheFirstFrameAtOrAfterItsTime) {
  EXPECT_EQ(player_.TakeDue(0), (std::vector<ScriptEvent>{Event(0, Kind::Down, 0.5f, 0.5f, "", 1)}));
  EXPECT_TRUE(player_.TakeDue(0.25).empty());
  // Only 0.0001 s early and still held back, so any allowance for clock rounding has to be smaller
  // than that.
  EXPECT_TRUE(player_.TakeDue(0.4999).empty());
  EXPECT_EQ(player_.TakeDue(0.5), (std::vector<ScriptEvent>{Event(0.5, Kind::Up, 0.5f, 0.5f, "", 2),
                                                             Event(0.5, Kind::TapObject, 0, 0, "Next", 3)}));
  EXPECT_TRUE(player_.TakeDue(0.75).empty());
  // No frame falls on t = 1 here; the event comes out late, on the next one, and is not dropped.
  EXPECT_EQ(player_.TakeDue(1.1), (std::vector<ScriptEvent>{Event(1, Kind::Quit, 0, 0, "", 4)}));
  EXPECT_TRUE(player_.TakeDue(1.25).empty());
  EXPECT_TRUE(player_.TakeDue(100).empty());
}

TEST_F(Player, ALongFrameHandsOutEverythingDueInOrder) {
  const std::vector<ScriptEvent> due = player_.TakeDue(5);
  ASSERT_EQ(due.size(), 4u);
  EXPECT_EQ(due[0].line, 1);
  EXPECT_EQ(due[1].line, 2);
  EXPECT_EQ(due[2].line, 3);
  EXPECT_EQ(due[3].line, 4);
  // Asking again for the same time gives nothing, because each event is handed out once.
  EXPECT_TRUE(player_.TakeDue(5).empty());
}

// At 50 fps the float step is a hair under 0.02 s, so the clock reads just below
// 1 s on frame 50; the event at 1 s still belongs to that frame, not the next.
TEST(PlayerWithFrameClock, EventOnAFrameTimeIsNotDelayedBySummedFloatSteps) {
  ScriptPlayer player{ParseOk("1 quit\n")};
  Time time;
  long quitFrame = 0;
  // 0 means that the quit has not come yet; the limit of 100 frames ends the loop if it never
  // does.
  while (quitFrame == 0 && time.frameCount < 100) {
    // The clock moves before the player is asked, so the first time asked for is one step in. 1.0f
    // / 50 is about 0.0199999996, and fifty of those make 0.99999998.
    time.Advance(1.0f / 50);
    if (!player.TakeDue(time.time).empty()) quitFrame = time.frameCount;
    if (time.frameCount == 50) {
      // Guards the test's own premise: if the clock reached 1 by frame 50, the check below would
      // pass without any rounding to overcome.
      ASSERT_LT(time.time, 1.0) << "the clock no longer falls short";
    }
  }
  EXPECT_EQ(quitFrame, 50);
}

}  // namespace
}  // namespace kc::app
