// How far a corner part goes up to clear an on-screen keyboard: not at all without
// one or when clear of it already, else to a few millimetres above its top.
#include "corner/keyboard_lift.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LiftCase {
  const char* name;
  int keyboardHeight;
  float bottom;  // world units from the view's centre
  float lift;
};

class KeyboardLiftTest : public ::testing::TestWithParam<LiftCase> {};

// A 1000-pixel screen at 254 dpi (10 pixels a millimetre, so 3 mm is 30 pixels), a
// hundredth of a world unit to the pixel: the view spans -5 to 5.
TEST_P(KeyboardLiftTest, ClearsTheKeyboardsTop) {
  const LiftCase& c = GetParam();
  kc::Screen screen;
  screen.Resize(600, 1000);
  screen.dpi = 254;
  screen.keyboardHeight = c.keyboardHeight;
  EXPECT_NEAR(kc::corner::KeyboardLift(screen, 0.01f, c.bottom), c.lift, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardLiftTest,
    ::testing::Values(LiftCase{"NoKeyboard", 0, -4.0f, 0}, LiftCase{"ClearAboveIt", 400, 0.5f, 0},
                      // The keyboard's top at -1, plus 0.3 clearance: -0.7.
                      LiftCase{"CoveredByIt", 400, -3.0f, 2.3f}, LiftCase{"JustUnderTheClearance", 400, -0.8f, 0.1f},
                      LiftCase{"AKeyboardOverTheWholeScreen", 1000, 0.0f, 5.3f}),
    [](const ::testing::TestParamInfo<LiftCase>& info) { return std::string(info.param.name); });

}  // namespace
