#pragma once
// Readable names for the cases of parameterised suites, so that a test's name says
// which case it is ("Paths/SafeRelativePathTest.Accepts/a_dot_png", not ".../1").
#include <cctype>
#include <cmath>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace kc::test {

// Names each case after its `name` member: INSTANTIATE_TEST_SUITE_P(..., CaseName{}).
struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return std::string(info.param.name);
  }
};

// Any text as a test name (letters, digits and '_'), every other character spelled
// out so that two texts never give the same name: "a/b.png" is "a_slash_b_dot_png".
inline std::string Spelled(std::string_view text) {
  if (text.empty()) return "empty";
  std::string name;
  const auto word = [&name](const char* w) {
    if (!name.empty() && name.back() != '_') name += '_';
    name += w;
    name += '_';
  };
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) {
      name += c;
    } else if (c == '/') {
      word("slash");
    } else if (c == '\\') {
      word("backslash");
    } else if (c == '.') {
      word("dot");
    } else if (c == ' ') {
      word("space");
    } else if (c == ':') {
      word("colon");
    } else {
      word(("char" + std::to_string(u)).c_str());
    }
  }
  if (name.back() == '_') name.pop_back();
  return name;
}

// A number as a test name: 1.5 is "1_5", -1 is "minus_1".
inline std::string Spelled(double number) {
  std::ostringstream printed;
  printed << std::abs(number);
  std::string text = printed.str();
  for (char& c : text)
    if (c == '.') c = '_';
  return (number < 0 ? "minus_" : "") + text;
}

}  // namespace kc::test
