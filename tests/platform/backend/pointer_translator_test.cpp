// SDL's mouse and touch events as the engine's one primary pointer, without a window:
// the events are made by hand as SDL would deliver them. The window is 540 x 960
// points on a high-DPI screen with a 1080 x 1920 drawable.
#include "platform/backend/sdl/pointer_translator.h"

#include <gtest/gtest.h>

#include <vector>

namespace kc::sdl {
namespace {

using Kind = PointerEvent::Kind;

// Device 0 stands for a real mouse. SDL_TOUCH_MOUSEID in its place marks a mouse event that SDL
// made from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Touch positions are fractions of the window, y downwards.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
  // The union is zeroed first, so fields not set here read as 0. The default device 7 is
  // arbitrary; it only has to differ from SDL_MOUSE_TOUCHID, which marks touches made from the
  // mouse.
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

class PointerTranslatorTest : public ::testing::Test {
 protected:
  // Window size first, then drawable size: one point is two pixels both ways.
  PointerTranslatorTest() { translator.SetSizes(540, 960, 1080, 1920); }

  // What each event becomes, in order; "none" as an absent event.
  std::vector<std::optional<PointerEvent>> TranslateAll(const std::vector<SDL_Event>& events) {
    // All events go through the same translator one after another, so a finger held by an earlier
    // event still counts for the later ones.
    std::vector<std::optional<PointerEvent>> out;
    for (const SDL_Event& e : events) out.push_back(translator.Translate(e));
    return out;
  }

  PointerTranslator translator;
};

// The fatal check comes first because the lines after it read through the optional. It ends only
// this helper, and the calling test goes on to its next event.
void ExpectEvent(const std::optional<PointerEvent>& actual, Kind kind, Vec2 at, const char* what) {
  ASSERT_TRUE(actual.has_value()) << what;
  EXPECT_EQ(actual->kind, kind) << what;
  EXPECT_FLOAT_EQ(actual->position.x, at.x) << what;
  EXPECT_FLOAT_EQ(actual->position.y, at.y) << what;
}

TEST_F(PointerTranslatorTest, TheLeftButtonIsThePointerInDrawablePixelsFromTheLowerLeft) {
  const auto out = TranslateAll({MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), MouseMotion(110, 960),
                                 MouseButton(SDL_MOUSEBUTTONUP, 540, 0)});
  // Points are scaled by two and y is flipped: x is 100 * 2 = 200, and y is (960 - 200) * 2 =
  // 1520. A y of 960 points, the bottom of the window, therefore becomes 0, and a y of 0 becomes
  // 1920.
  ExpectEvent(out[0], Kind::Down, {200, 1520}, "press");
  ExpectEvent(out[1], Kind::Move, {220, 0}, "move to the bottom edge");
  ExpectEvent(out[2], Kind::Up, {1080, 1920}, "release at the top right");
}

TEST_F(PointerTranslatorTest, WithoutHighDpiPointsArePixels) {
  // A second call replaces the sizes given by the fixture. With a scale of one only the flip
  // remains: 960 - 200 = 760.
  translator.SetSizes(540, 960, 540, 960);
  ExpectEvent(translator.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200)), Kind::Down, {100, 760}, "press");
}

// One event that must come to nothing; the name becomes the last part of the test's name, so it
// may hold only letters, digits and underscores.
struct IgnoredCase {
  const char* name;
  SDL_Event event;
};

class IgnoredEventTest : public PointerTranslatorTest, public ::testing::WithParamInterface<IgnoredCase> {};

// Each case gets a new fixture, so no finger is down when its event arrives. The two cases of a
// finger moving or lifting without a press depend on that.
TEST_P(IgnoredEventTest, MakesNoPointerEvent) { EXPECT_FALSE(translator.Translate(GetParam().event).has_value()); }

INSTANTIATE_TEST_SUITE_P(
    PointerTranslator, IgnoredEventTest,
    ::testing::Values(
        IgnoredCase{"RightButton", MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)},
        IgnoredCase{"MiddleButtonRelease", MouseButton(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_MIDDLE)},
        IgnoredCase{"PressMadeFromATouch", MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
        IgnoredCase{"ReleaseMadeFromATouch", MouseButton(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
        IgnoredCase{"MotionMadeFromATouch", MouseMotion(10, 10, SDL_TOUCH_MOUSEID)},
        IgnoredCase{"TouchMadeFromTheMouse", Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)},
        IgnoredCase{"FingerMotionWithoutAFingerDown", Finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f)},
        IgnoredCase{"FingerLiftWithoutAFingerDown", Finger(SDL_FINGERUP, 1, 0.5f, 0.5f)},
        IgnoredCase{"AKey", [] {
                      // A key event carries no position, so it stands for the event types the
                      // translator has no use for.
                      SDL_Event e{};
                      e.type = SDL_KEYDOWN;
                      return e;
                    }()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointerTranslatorTest, TheFirstFingerDownIsThePointerUntilItLifts) {
  const auto out = TranslateAll({
      Finger(SDL_FINGERDOWN, 1, 0.25f, 0.75f),
      Finger(SDL_FINGERDOWN, 2, 0.9f, 0.1f),    // a second finger while the first is down
      Finger(SDL_FINGERMOTION, 2, 0.8f, 0.2f),
      Finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f),
      Finger(SDL_FINGERUP, 2, 0.8f, 0.2f),
      Finger(SDL_FINGERUP, 1, 0.5f, 0.25f),
      Finger(SDL_FINGERDOWN, 2, 1, 0),          // once it has lifted, the next finger down takes over
  });
  // Fractions are scaled by the drawable, not the window, and y is flipped: 0.25 * 1080 = 270 and
  // (1 - 0.75) * 1920 = 480.
  ExpectEvent(out[0], Kind::Down, {270, 480}, "first finger down");
  EXPECT_FALSE(out[1]) << "second finger down";
  EXPECT_FALSE(out[2]) << "second finger moving";
  ExpectEvent(out[3], Kind::Move, {540, 960}, "first finger moving");
  EXPECT_FALSE(out[4]) << "second finger up";
  // The lift has a position of its own, (1 - 0.25) * 1920 = 1440, and it is this one that is
  // reported, not that of the last move.
  ExpectEvent(out[5], Kind::Up, {540, 1440}, "first finger up");
  ExpectEvent(out[6], Kind::Down, {1080, 1920}, "a new first finger");
}

TEST_F(PointerTranslatorTest, TheSameFingerNumberOnAnotherTouchDeviceIsAnotherFinger) {
  translator.Translate(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, 7));
  // Finger 1 of device 8 is a stranger while finger 1 of device 7 is down. Its lift must neither
  // be reported nor release the pointer, which the next line shows by still getting an Up from
  // device 7.
  EXPECT_FALSE(translator.Translate(Finger(SDL_FINGERUP, 1, 0.5f, 0.5f, 8)));
  EXPECT_TRUE(translator.Translate(Finger(SDL_FINGERUP, 1, 0.5f, 0.5f, 7)));
}

}  // namespace
}  // namespace kc::sdl
