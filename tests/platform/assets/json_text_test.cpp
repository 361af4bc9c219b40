// JSON from outside the program: a depth limit, when asked for, refuses text
// before it is parsed, counting only the brackets that open arrays and objects.
#include "platform/assets/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kc {
namespace {

std::string Nested(int levels, const std::string& inside = "") {
  return std::string(static_cast<std::size_t>(levels), '[') + inside + std::string(static_cast<std::size_t>(levels), ']');
}

TEST(JsonTextTest, ADepthLimitRefusesDeeperTextWithWhereItGoesTooDeep) {
  nlohmann::json j;
  std::string error;
  EXPECT_TRUE(ParseJsonText(Nested(8), "deck.json", j, error, 8)) << error;
  EXPECT_FALSE(ParseJsonText("{\"a\":\n " + Nested(8) + "}", "deck.json", j, error, 8));
  EXPECT_EQ(error, "deck.json:2:9: nested more than 8 levels deep");
  EXPECT_TRUE(j.is_null());
}

TEST(JsonTextTest, BracketsInsideStringsDoNotCount) {
  nlohmann::json j;
  std::string error;
  const std::string text = R"({"a": "[[[[{{{{ \" [[[[", "b": ["\\", "]]]]"]})";
  ASSERT_TRUE(ParseJsonText(text, "f.json", j, error, 2)) << error;
  EXPECT_EQ(j["a"], "[[[[{{{{ \" [[[[");
  EXPECT_EQ(j["b"][1], "]]]]");
}

TEST(JsonTextTest, WithoutALimitDeepTextStillParses) {
  // The content loader cuts nesting off itself and reports where.
  nlohmann::json j;
  std::string error;
  EXPECT_TRUE(ParseJsonText(Nested(5000), "scene.json", j, error)) << error;
}

}  // namespace
}  // namespace kc
