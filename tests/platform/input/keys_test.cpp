// Keys by name: a frame takes one change of a key, so a key tapped between two
// frames is a press in one and a release in the next; repeats are no presses.
#include "platform/input/keys.h"

#include <gtest/gtest.h>

namespace kc {
namespace {

TEST(Keys, ATapBetweenTwoFramesIsAPressThenARelease) {
  Keys keys;
  std::vector<KeyEvent> events{{"Enter", true}, {"Enter", false}, {"Tab", true}};
  keys.BeginFrame(events);
  EXPECT_TRUE(keys.WentDown("Enter"));
  EXPECT_TRUE(keys.IsDown("Enter"));
  EXPECT_FALSE(keys.WentDown("Tab")) << "what follows the held-back release waits with it";
  EXPECT_EQ(events.size(), 2u);
  keys.BeginFrame(events);
  EXPECT_TRUE(keys.WentUp("Enter"));
  EXPECT_FALSE(keys.IsDown("Enter"));
  EXPECT_TRUE(keys.WentDown("Tab"));
  EXPECT_TRUE(events.empty());
  keys.BeginFrame(events);
  EXPECT_FALSE(keys.WentDown("Tab"));
  EXPECT_TRUE(keys.IsDown("Tab"));
}

TEST(Keys, ARepeatOrAReleaseOfAKeyNeverPressedChangesNothing) {
  Keys keys;
  std::vector<KeyEvent> events{{"Up", true}};
  keys.BeginFrame(events);
  events = {{"Up", true}, {"Down", false}, {"Left", true}};
  keys.BeginFrame(events);
  EXPECT_FALSE(keys.WentDown("Up"));
  EXPECT_FALSE(keys.WentUp("Down"));
  EXPECT_EQ(keys.Pressed(), (std::vector<std::string>{"Left"}));
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace kc
