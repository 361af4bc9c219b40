// A frame's typing: text in order, backspaces taking back what the same frame typed
// first, whole UTF-8 characters.
#include "platform/input/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kc {
namespace {

using Kind = TextEvent::Kind;

// One frame's events and what the keyboard must report once they are folded together.
struct FrameCase {
  const char* name;
  std::vector<TextEvent> events;
  std::string typed;
  // Counts just the backspaces left over when the frame's own text has run out: "a" followed by
  // three erases uses one on the "a" and leaves 2.
  int erased;
  bool entered;
  // Defaulted so that cases which don't close the keyboard can leave it out.
  bool closed = false;
};

class KeyboardFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(KeyboardFrameTest, FoldsTheFramesEvents) {
  const FrameCase& c = GetParam();
  Keyboard keyboard;
  // BeginFrame drains the list it is given, and the parameter is const, so it gets a copy.
  std::vector<TextEvent> events = c.events;
  keyboard.BeginFrame(events);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(keyboard.Typed(), c.typed);
  EXPECT_EQ(keyboard.Erased(), c.erased);
  EXPECT_EQ(keyboard.Entered(), c.entered);
  EXPECT_EQ(keyboard.Closed(), c.closed);
  // The next frame starts empty.
  keyboard.BeginFrame(events);
  // The list is already empty here, so anything still reported would be left over from the first
  // frame.
  EXPECT_EQ(keyboard.Typed(), "");
  EXPECT_EQ(keyboard.Erased(), 0);
  EXPECT_FALSE(keyboard.Entered());
  EXPECT_FALSE(keyboard.Closed());
}

// The lambda turns each case's name into part of the test's name, so names must be unique and hold
// no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Frames, KeyboardFrameTest,
    ::testing::Values(
        FrameCase{"Nothing", {}, "", 0, false},
        FrameCase{"TextInOrder", {{Kind::Text, "Gran"}, {Kind::Text, "dma"}}, "Grandma", 0, false},
        FrameCase{"BackspaceTakesBackThisFramesLetterFirst", {{Kind::Text, "ab"}, {Kind::Erase, ""}}, "a", 0, false},
        FrameCase{"BackspacesBeyondThisFramesTextReachTheField",
                  {{Kind::Text, "a"}, {Kind::Erase, ""}, {Kind::Erase, ""}, {Kind::Erase, ""}}, "", 2, false},
        FrameCase{"BackspaceTakesAWholeAccentedLetter", {{Kind::Text, "Zoë"}, {Kind::Erase, ""}}, "Zo", 0, false},
        FrameCase{"Enter", {{Kind::Text, "Rex"}, {Kind::Enter, ""}}, "Rex", 0, true},
        FrameCase{"KeyboardClosedAfterTyping", {{Kind::Text, "Rex"}, {Kind::Close, ""}}, "Rex", 0, false, true}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST(WithoutLastCharacter, StepsBackOverWholeUtf8Sequences) {
  // The last characters take one, two, three and four bytes, and each must go whole: dropping a
  // single byte from "caf\xc3\xa9" would leave a stray \xc3. Empty text stays empty.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""}, {"a", ""}, {"ab", "a"}, {"caf\xc3\xa9", "caf"}, {"\xe4\xbd\xa0\xe5\xa5\xbd", "\xe4\xbd\xa0"},
      {"x\xf0\x9f\x90\xb6", "x"}};
  for (const auto& [text, left] : cases) EXPECT_EQ(WithoutLastCharacter(text), left) << text;
}

}  // namespace
}  // namespace kc
