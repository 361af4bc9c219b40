/*
 * Holds the Ease curves to their names, their end values, their range in between and their
 * formulas. One table of curves and names drives the checks that are the same for every row, and a
 * second table gives the expected value of the curves it lists at a quarter of the way. The
 * remaining tests scan the back curves for their furthest point outside the unit range and set
 * tweeny's raw exponential equations against what Evaluate returns.
 */
#include "platform/tween/ease.h"

#include <cstdint>  // tweeny's headers use uint16_t without including it
#include <tweeny/easing.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace kc {
namespace {

// Standard C++ does not promise M_PI in <cmath>, so the sine and elastic formulas below take pi
// from here.
constexpr double kPi = 3.14159265358979323846;

struct NamedEase {
  Ease ease;
  // Also serves as the gtest case name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
};

// Every curve by the name content files use for it.
constexpr NamedEase kAllEases[] = {
    {Ease::Linear, "linear"},
    {Ease::InQuad, "easeInQuad"},       {Ease::OutQuad, "easeOutQuad"},       {Ease::InOutQuad, "easeInOutQuad"},
    {Ease::InCubic, "easeInCubic"},     {Ease::OutCubic, "easeOutCubic"},     {Ease::InOutCubic, "easeInOutCubic"},
    {Ease::InQuart, "easeInQuart"},     {Ease::OutQuart, "easeOutQuart"},     {Ease::InOutQuart, "easeInOutQuart"},
    {Ease::InQuint, "easeInQuint"},     {Ease::OutQuint, "easeOutQuint"},     {Ease::InOutQuint, "easeInOutQuint"},
    {Ease::InSine, "easeInSine"},       {Ease::OutSine, "easeOutSine"},       {Ease::InOutSine, "easeInOutSine"},
    {Ease::InExpo, "easeInExpo"},       {Ease::OutExpo, "easeOutExpo"},       {Ease::InOutExpo, "easeInOutExpo"},
    {Ease::InCirc, "easeInCirc"},       {Ease::OutCirc, "easeOutCirc"},       {Ease::InOutCirc, "easeInOutCirc"},
    {Ease::InBounce, "easeInBounce"},   {Ease::OutBounce, "easeOutBounce"},   {Ease::InOutBounce, "easeInOutBounce"},
    {Ease::InElastic, "easeInElastic"}, {Ease::OutElastic, "easeOutElastic"}, {Ease::InOutElastic, "easeInOutElastic"},
    {Ease::InBack, "easeInBack"},       {Ease::OutBack, "easeOutBack"},       {Ease::InOutBack, "easeInOutBack"},
};
// Counts the rows and does not look at the enum: a new curve needs both a row above and a new
// number here.
static_assert(std::size(kAllEases) == 31);

class EachEase : public ::testing::TestWithParam<NamedEase> {};

TEST_P(EachEase, NameRoundTrips) {
  EXPECT_EQ(EaseFromName(GetParam().name), GetParam().ease);
  // STREQ compares the characters; EXPECT_EQ on two C strings would compare their addresses.
  EXPECT_STREQ(EaseName(GetParam().ease), GetParam().name);
}

TEST_P(EachEase, StartsExactlyAtZeroAndEndsExactlyAtOne) {
  EXPECT_EQ(Evaluate(GetParam().ease, 0.0f), 0.0f);
  EXPECT_EQ(Evaluate(GetParam().ease, 1.0f), 1.0f);
}

// Without the hold a curve would run on past its ends: squaring the progress, as InQuad does,
// gives 0.25 at -0.5 and 2.25 at 1.5.
TEST_P(EachEase, ProgressOutsideTheRangeIsHeldAtTheEnds) {
  EXPECT_EQ(Evaluate(GetParam().ease, -0.5f), 0.0f);
  EXPECT_EQ(Evaluate(GetParam().ease, 1.5f), 1.0f);
}

TEST_P(EachEase, StaysFiniteAndNearTheUnitRangeInBetween) {
  // Back and elastic curves leave [0, 1] on purpose, but never by more than half.
  for (int i = 1; i < 100; ++i) {
    const float value = Evaluate(GetParam().ease, i / 100.0f);
    // ASSERT ends the test at the first bad point, so a broken curve gives one message instead of
    // up to 99.
    ASSERT_TRUE(std::isfinite(value)) << "at t = " << i / 100.0;
    ASSERT_GT(value, -0.5f) << "at t = " << i / 100.0;
    ASSERT_LT(value, 1.5f) << "at t = " << i / 100.0;
  }
}

INSTANTIATE_TEST_SUITE_P(All31, EachEase, ::testing::ValuesIn(kAllEases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EaseNames, UnknownOrMisspelledNamesFindNothing) {
  // The lookup wants the whole name in its exact case: a missing prefix or a trailing space is
  // enough to miss. "easeLinear" fails because the linear curve is the one name without the
  // prefix.
  for (const char* name : {"", "easeoutback", "OutBack", "easeOutBack ", "easeLinear", "spring"})
    EXPECT_EQ(EaseFromName(name), std::nullopt) << '"' << name << '"';
}

struct EasePoint {
  Ease ease;
  float t;
  double expected;  // from the textbook formula of the curve
};

class EaseCurveShape : public ::testing::TestWithParam<EasePoint> {};

// The expected values are worked out in double and Evaluate returns float, hence the tolerance.
// OutCubic at 0.25 is 1 - 0.75^3 = 0.578125. InBounce is OutBounce mirrored, 1 - OutBounce(0.75);
// 0.75 lies in the bounce centred on 2.25 / 2.75, which gives about 1 - 0.97266 = 0.02734.
// InOutBounce uses half of the same mirror, (1 - OutBounce(0.5)) / 2, about 0.11719.
TEST_P(EaseCurveShape, FollowsItsEquation) {
  EXPECT_NEAR(Evaluate(GetParam().ease, GetParam().t), GetParam().expected, 1e-5)
      << EaseName(GetParam().ease) << " at " << GetParam().t;
}

// One point per curve, away from the middle so In, Out and InOut all differ.
INSTANTIATE_TEST_SUITE_P(
    AtAQuarter, EaseCurveShape,
    ::testing::Values(EasePoint{Ease::Linear, 0.25f, 0.25},
                      EasePoint{Ease::InQuad, 0.25f, 0.0625}, EasePoint{Ease::OutQuad, 0.25f, 0.4375},
                      EasePoint{Ease::InOutQuad, 0.25f, 0.125},
                      EasePoint{Ease::InCubic, 0.25f, 0.015625}, EasePoint{Ease::OutCubic, 0.25f, 1 - 0.421875},
                      EasePoint{Ease::InOutCubic, 0.25f, 0.0625},
                      EasePoint{Ease::InQuart, 0.25f, 0.00390625}, EasePoint{Ease::OutQuart, 0.25f, 1 - 0.31640625},
                      EasePoint{Ease::InOutQuart, 0.25f, 0.03125},
                      EasePoint{Ease::InQuint, 0.25f, 0.0009765625},
                      EasePoint{Ease::OutQuint, 0.25f, 1 - 0.2373046875},
                      EasePoint{Ease::InOutQuint, 0.25f, 0.015625},
                      EasePoint{Ease::InSine, 0.25f, 1 - std::cos(kPi / 8)},
                      EasePoint{Ease::OutSine, 0.25f, std::sin(kPi / 8)},
                      EasePoint{Ease::InOutSine, 0.25f, (1 - std::cos(kPi / 4)) / 2},
                      EasePoint{Ease::InExpo, 0.25f, std::pow(2.0, -7.5)},
                      EasePoint{Ease::OutExpo, 0.25f, 1 - std::pow(2.0, -2.5)},
                      EasePoint{Ease::InOutExpo, 0.25f, std::pow(2.0, -5) / 2},
                      EasePoint{Ease::InCirc, 0.25f, 1 - std::sqrt(1 - 0.0625)},
                      EasePoint{Ease::OutCirc, 0.25f, std::sqrt(1 - 0.5625)},
                      EasePoint{Ease::InOutCirc, 0.25f, (1 - std::sqrt(0.75)) / 2},
                      EasePoint{Ease::OutBounce, 0.25f, 7.5625 * 0.0625},
                      EasePoint{Ease::InBounce, 0.25f, 1 - (7.5625 * std::pow(0.75 - 2.25 / 2.75, 2) + 0.9375)},
                      EasePoint{Ease::InOutBounce, 0.25f, (1 - (7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75)) / 2},
                      EasePoint{Ease::OutElastic, 0.25f, std::pow(2.0, -2.5) * std::sin(0.175 * 2 * kPi / 0.3) + 1},
                      EasePoint{Ease::InBack, 0.25f, 0.0625 * (2.70158 * 0.25 - 1.70158)},
                      EasePoint{Ease::OutBack, 0.25f, 1 + 2.70158 * -0.421875 + 1.70158 * 0.5625}),
    [](const auto& info) { return std::string(EaseName(info.param.ease)); });

TEST(EaseShape, OutBackOvershootsBeforeSettling) {
  float highest = 0;
  // The peak lies near t = 0.58, where 1 + 2.70158 * (t - 1)^3 + 1.70158 * (t - 1)^2 is about 1.1.
  // Steps of 0.01 come close enough to it for the tolerance below.
  for (int i = 1; i < 100; ++i) highest = std::max(highest, Evaluate(Ease::OutBack, i / 100.0f));
  EXPECT_NEAR(highest, 1.1, 0.01);  // the usual 10 % overshoot of s = 1.70158
  EXPECT_EQ(Evaluate(Ease::OutBack, 1.0f), 1.0f);
}

TEST(EaseShape, InBackPullsBackBeforeLeaving) {
  // Starting from 0 means that a curve which does not dip below its start leaves 0 here and fails
  // the check.
  float lowest = 0;
  for (int i = 1; i < 100; ++i) lowest = std::min(lowest, Evaluate(Ease::InBack, i / 100.0f));
  EXPECT_NEAR(lowest, -0.1, 0.01);
}

TEST(EaseShape, TheExponentialCurvesAreHeldAtTheirEndsWhereTheEquationMissesThem) {
  // The raw equation stops short of 1 (and starts short of 0); a tween built on it
  // would never land on its end value.
  const float rawOutAtEnd = tweeny::easing::exponentialOut.run(1.0f, 0.0f, 1.0f);
  // The arguments of run are the progress, then the start and end values, so 0 and 1 give the bare
  // curve.
  const float rawInAtStart = tweeny::easing::exponentialIn.run(0.0f, 0.0f, 1.0f);
  // 2^-10 is about 0.000977, so the raw out curve ends near 0.999023 and the raw in curve starts
  // near 0.000977. These two checks establish the gap first; the exact checks after them then show
  // that Evaluate closes it.
  ASSERT_NEAR(rawOutAtEnd, 0.999, 0.0005);
  ASSERT_NEAR(rawInAtStart, 0.001, 0.0005);

  EXPECT_EQ(Evaluate(Ease::OutExpo, 1.0f), 1.0f);
  EXPECT_EQ(Evaluate(Ease::InExpo, 0.0f), 0.0f);
}

}  // namespace
}  // namespace kc
