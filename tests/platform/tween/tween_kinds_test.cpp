// What each kind of tween does to its object frame by frame, where it lands, and
// which clock it follows.
#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tween/tweens.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

// Nine significant digits are enough to tell any two floats apart, so a difference in the last bit
// shows in the message: 0.1f prints as 0.100000001.
std::string Text(const Vec3& v) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%.9g, %.9g, %.9g)", v.x, v.y, v.z);
  return buffer;
}

::testing::AssertionResult Exactly(const Vec3& actual, const Vec3& expected) {
  // For values that must match to the last bit; a tolerance would hide a tween that lands beside
  // its target.
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Text(actual) << " is not exactly " << Text(expected);
}

// A 1/64 s frame is exact in binary: progress after n frames is exactly n/64 s.
class TweenKindsTest : public test::EngineTest {
 protected:
  // At this frame length a tween of 0.25 s takes 16 frames and Step(8) stops halfway, which the
  // frame counts and expected values below rely on.
  TweenKindsTest() : EngineTest(KC_TEST_FIXTURES "/assets", 1.0f / 64) {}
  Tweens& tweens() { return engine().GetTweens(); }

  // Can use scene() in its initializer because the EngineTest base is constructed before the
  // members. gtest builds a new fixture for each test, so tests do not share this object.
  SceneObject& object = scene().CreateObject("Tweened");
};

// Designated initializers would read better, but g++ 12 warns about every field
// they leave out.
TweenOptions Linear(float time, float delay = 0) {
  // Fields not set here keep their defaults. The linear ease makes the value proportional to the
  // frames passed, so the tests can state midpoints worked out by hand.
  TweenOptions options;
  options.time = time;
  options.delay = delay;
  options.ease = Ease::Linear;
  return options;
}

TEST_F(TweenKindsTest, ScaleToChangesTheLocalScaleAlongTheEase) {
  SceneObject& parent = scene().CreateObject("Parent");
  parent.SetLocalScale({2, 2, 2});
  object.SetParent(&parent, false);

  tweens().ScaleTo(object, {2, 0.5f, 3}, Linear(0.25f));
  // Halfway from a scale of 1 on each axis: (1 + 2) / 2 = 1.5, (1 + 0.5) / 2 = 0.75 and (1 + 3) /
  // 2 = 2.
  Step(8);
  EXPECT_TRUE(Exactly(object.LocalScale(), {1.5f, 0.75f, 2}));
  Step(8);

  EXPECT_TRUE(Exactly(object.LocalScale(), {2, 0.5f, 3}));
  // The parent doubles the local scale. Had the tween aimed at the world scale, the local scale
  // would have ended at (1, 0.25, 1.5) instead.
  EXPECT_TRUE(Exactly(object.WorldScale(), {4, 1, 6}));
  EXPECT_TRUE(Exactly(parent.LocalScale(), {2, 2, 2}));
  EXPECT_FALSE(tweens().IsTweening(object));
}

TEST_F(TweenKindsTest, ScaleFromJumpsToItsStartWhenItBeginsAndReturnsToTheScaleItHadThen) {
  object.SetLocalScale({1.5f, 1.5f, 1.5f});
  tweens().ScaleFrom(object, {0.25f, 0.5f, 1}, Linear(0.25f, 0.25f));

  Step(8);
  EXPECT_TRUE(Exactly(object.LocalScale(), {1.5f, 1.5f, 1.5f})) << "waiting for its delay";
  // Tells apart the scale at the call, 1.5, from the scale when the delay runs out, 2. The tween
  // has to end on the second, so it must read its end value when it begins and not when it is
  // created.
  object.SetLocalScale({2, 2, 2});  // changed by someone else before the tween begins
  Step(8);
  EXPECT_TRUE(Exactly(object.LocalScale(), {0.25f, 0.5f, 1})) << "the frame it begins";
  // Halfway between the given start and 2: (0.25 + 2) / 2 = 1.125, (0.5 + 2) / 2 = 1.25 and (1 +
  // 2) / 2 = 1.5.
  Step(8);
  EXPECT_TRUE(Exactly(object.LocalScale(), {1.125f, 1.25f, 1.5f}));
  Step(8);

  EXPECT_TRUE(Exactly(object.LocalScale(), {2, 2, 2}));
  EXPECT_FALSE(tweens().IsTweening(object));
}

TEST_F(TweenKindsTest, MoveToMovesTheWholeWorldPosition) {
  object.SetPosition({1, 2, 3});

  tweens().MoveTo(object, {-3, 0.5f, 11}, Linear(0.25f));
  // Halfway: (1 - 3) / 2 = -1, (2 + 0.5) / 2 = 1.25 and (3 + 11) / 2 = 7.
  Step(8);
  EXPECT_TRUE(Exactly(object.Position(), {-1, 1.25f, 7}));
  Step(8);

  EXPECT_TRUE(Exactly(object.Position(), {-3, 0.5f, 11}));
  EXPECT_FALSE(tweens().IsTweening(object));
}

// Pointers to members let one test body serve all three axes. The field in moved must be the one
// that axis names, and the other two pointers must cover the remaining fields.
struct OneAxisCase {
  const char* name;
  Axis axis;
  float Vec3::*moved;
  float Vec3::*other1;
  float Vec3::*other2;
  // gtest finds this by argument-dependent lookup and prints the name; without it a failure would
  // show the raw bytes of the struct.
  friend void PrintTo(const OneAxisCase& c, std::ostream* os) { *os << c.name; }
};

// TweenKindsTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class TweenOneAxisTest : public TweenKindsTest, public ::testing::WithParamInterface<OneAxisCase> {};

TEST_P(TweenOneAxisTest, MovesOnlyItsAxisWhileSomethingElseMovesTheOthers) {
  const OneAxisCase& c = GetParam();
  object.SetPosition({1, 2, 3});
  const float start = object.Position().*c.moved;

  tweens().MoveTo(object, c.axis, 9, Linear(0.25f));
  for (int frame = 1; frame <= 16; ++frame) {
    // The other axes are moved before every frame, and the tween must leave them as it finds them.
    // A tween that wrote back a whole position remembered from its start would undo the nudges.
    Vec3 nudged = object.Position();
    nudged.*c.other1 += 0.5f;
    nudged.*c.other2 -= 0.25f;
    object.SetPosition(nudged);
    Step();
    const Vec3 now = object.Position();
    ASSERT_EQ(now.*c.other1, nudged.*c.other1) << "frame " << frame;
    ASSERT_EQ(now.*c.other2, nudged.*c.other2) << "frame " << frame;
    // For Y the start is 2, so frame 4 expects 2 + 7 * 4 / 16 = 3.75. The frames on the way may
    // differ by rounding, but the check after the loop wants exactly 9.
    ASSERT_FLOAT_EQ(now.*c.moved, start + (9 - start) * frame / 16) << "frame " << frame;
  }
  EXPECT_EQ(object.Position().*c.moved, 9);
  EXPECT_FALSE(tweens().IsTweening(object));
}

TEST_P(TweenOneAxisTest, LeavesTheOtherLocalAxesAloneUnderAnUnevenParent) {
  // Rewriting the whole world position would round the other axes' local values
  // through the parent's scale every frame.
  const OneAxisCase& c = GetParam();
  SceneObject& parent = scene().CreateObject("Parent");
  parent.SetPosition({0.7f, 0.7f, 0.7f});
  parent.SetLocalScale({1.7f, 1.7f, 1.7f});
  object.SetParent(&parent, false);
  object.SetLocalPosition({-3.9456f, -3.8086f, -3.7127f});  // none survives the round trip
  // Read back once as the reference for the exact comparisons in the loop.
  const Vec3 local = object.LocalPosition();

  tweens().MoveTo(object, c.axis, 5, Linear(0.25f));
  for (int frame = 1; frame <= 16; ++frame) {
    Step();
    ASSERT_EQ(object.LocalPosition().*c.other1, local.*c.other1) << "frame " << frame;
    ASSERT_EQ(object.LocalPosition().*c.other2, local.*c.other2) << "frame " << frame;
  }
  // The target is a world coordinate, so the local value has to become about (5 - 0.7) / 1.7 =
  // 2.529, and going back through the parent may round. That is why this axis gets a tolerance and
  // the others do not.
  EXPECT_NEAR(object.Position().*c.moved, 5, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Axes, TweenOneAxisTest,
                         ::testing::Values(OneAxisCase{"X", Axis::X, &Vec3::x, &Vec3::y, &Vec3::z},
                                           OneAxisCase{"Y", Axis::Y, &Vec3::y, &Vec3::x, &Vec3::z},
                                           OneAxisCase{"Z", Axis::Z, &Vec3::z, &Vec3::x, &Vec3::y}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenKindsTest, MoveAlongPathStartsWhereTheObjectStandsAndPassesEveryPointInOrder) {
  // The object's own position opens the path and is not listed, so four points make four segments.
  // The last point has no exact binary form, which makes the exact landing a stricter check.
  const std::vector<Vec3> points{{2, 0, 0}, {2, 2, 0}, {0, 2, 1}, {-1.3f, -0.7f, 0.1f}};
  object.SetPosition({9, 9, 9});
  // One second over four segments: with a linear ease each point is reached on a
  // whole frame (16, 32, 48, 64 frames after it begins).
  tweens().MoveAlongPath(object, points, Linear(1, 0.25f));

  Step(8);
  EXPECT_TRUE(Exactly(object.Position(), {9, 9, 9})) << "waiting for its delay";
  // Moved during the delay, so a path that took its start from the moment of the call would leave
  // from (9, 9, 9) instead.
  object.SetPosition({0.5f, 0, 0});  // where it stands when the tween begins
  Step(8);
  EXPECT_TRUE(Exactly(object.Position(), {0.5f, 0, 0})) << "the frame it begins";

  Vec3 previous = object.Position();
  for (const Vec3& point : points) {
    for (int frame = 1; frame <= 16; ++frame) {
      Step();
      // Catches a pause at a point, such as a segment that repeats its first position, which the
      // check at the end of the segment would not notice.
      ASSERT_NE(object.Position(), previous) << "the object moves every frame";
      previous = object.Position();
    }
    EXPECT_TRUE(Exactly(object.Position(), point));
  }
  EXPECT_FALSE(tweens().IsTweening(object));
  // Frames after the end must not move the object any further.
  Step(4);
  EXPECT_TRUE(Exactly(object.Position(), points.back()));
}

TEST_F(TweenKindsTest, MoveAlongPathCurvesThroughItsPointsInsteadOfCuttingCorners) {
  object.SetPosition({0, 0, 0});
  // Two segments in 0.5 s are 32 frames, 16 for each. Start and first point both have y = 0, so
  // straight lines would keep y at 0 all the way to the corner.
  tweens().MoveAlongPath(object, {{4, 0, 0}, {4, 4, 0}}, Linear(0.5f));

  Step(8);  // halfway along the first segment
  EXPECT_GT(object.Position().x, 0);
  EXPECT_LT(object.Position().y, 0) << "a smooth curve swings out before the corner at (4, 0)";
  Step(8);
  EXPECT_TRUE(Exactly(object.Position(), {4, 0, 0}));
  Step(16);
  EXPECT_TRUE(Exactly(object.Position(), {4, 4, 0}));
}

TEST_F(TweenKindsTest, MoveToAChildTracksTheWorldTargetUnderAScaledParentThatMoves) {
  // Binary-exact values keep the parent's transform free of rounding.
  SceneObject& parent = scene().CreateObject("Parent");
  parent.SetPosition({1.5f, -2, 0});
  parent.SetLocalScale({2, 0.5f, 1});
  object.SetParent(&parent, false);
  object.SetLocalPosition({0.5f, 2, 0});
  // Checks the setup first: 1.5 + 2 * 0.5 = 2.5 and -2 + 0.5 * 2 = -1.
  ASSERT_TRUE(Exactly(object.Position(), {2.5f, -1, 0}));

  tweens().MoveTo(object, {4.5f, 1, 4}, Linear(0.25f));
  Step(8);
  EXPECT_TRUE(Exactly(object.Position(), {3.5f, 0, 2}));
  // Moves the parent halfway through. The tween has to work out the local position again from the
  // parent as it is now, or the child would miss the world target by the parent's shift.
  parent.SetPosition({1, -3, 0.5f});
  Step(8);

  EXPECT_TRUE(Exactly(object.Position(), {4.5f, 1, 4}));
  // The world target seen from the moved parent: (4.5 - 1) / 2 = 1.75, (1 + 3) / 0.5 = 8 and (4 -
  // 0.5) / 1 = 3.5.
  EXPECT_TRUE(Exactly(object.LocalPosition(), {1.75f, 8, 3.5f}));
}

TEST_F(TweenKindsTest, OptionsNotGivenTakeOneSecondNoDelayAndEaseOutExpo) {
  tweens().ScaleTo(object, {3, 3, 3});

  Step();
  EXPECT_GT(object.LocalScale().x, 1) << "no delay: it moves on the first frame";
  Step(31);  // half a second
  // 1 - 2^-5 = 0.96875, so the scale going from 1 to 3 stands at 2.9375 after half the time. That
  // value fixes the default ease and the default length together.
  const float easeOutExpoAtHalf = 1 - std::pow(2.0f, -5.0f);
  EXPECT_NEAR(object.LocalScale().x, 1 + 2 * easeOutExpoAtHalf, 1e-5);
  Step(31);
  EXPECT_TRUE(tweens().IsTweening(object)) << "one frame short of a second";
  EXPECT_LT(object.LocalScale().x, 3);
  Step();

  EXPECT_FALSE(tweens().IsTweening(object));
  EXPECT_TRUE(Exactly(object.LocalScale(), {3, 3, 3}));
}

// The axes whose start and end are the same keep that value exactly in every frame,
// also through eases that overshoot: a depth that wobbled in its last bit would
// reorder views of equal depth from frame to frame.
class TweenStillAxesTest : public test::EngineTest, public ::testing::WithParamInterface<Ease> {};

TEST_P(TweenStillAxesTest, AxesWithEqualEndsStayExactlyPut) {
  SceneObject& moved = scene().CreateObject("Moved");
  // 0.1f and, below, 0.7f are rounded values. A blend like a * (1 - p) + b * p may land on a
  // neighbouring float for them, while a + (b - a) * p adds exactly zero when both ends are equal.
  moved.SetPosition({0.1f, 0, 3});
  SceneObject& grown = scene().CreateObject("Grown");
  grown.SetLocalScale({0.7f, 1, 6});
  engine().GetTweens().MoveTo(moved, {0.1f, 4, 3}, {.time = 1, .ease = GetParam()});
  engine().GetTweens().ScaleTo(grown, {0.7f, 2, 6}, {.time = 1, .ease = GetParam()});

  // Enough frames to run past the end of the tween, so the still axes are checked while it moves,
  // when it lands and afterwards. The last check on y depends on that.
  for (int frame = 0; frame < 70; ++frame) {
    Step();
    ASSERT_EQ(moved.Position().x, 0.1f) << "frame " << frame;
    ASSERT_EQ(moved.Position().z, 3.0f) << "frame " << frame;
    ASSERT_EQ(grown.LocalScale().x, 0.7f) << "frame " << frame;
    ASSERT_EQ(grown.LocalScale().z, 6.0f) << "frame " << frame;
  }
  EXPECT_EQ(moved.Position().y, 4.0f);
}

// OutBack and OutElastic go above 1 on the way; Linear and InOutSine stay within the unit range.
INSTANTIATE_TEST_SUITE_P(Eases, TweenStillAxesTest,
                         ::testing::Values(Ease::Linear, Ease::InOutSine, Ease::OutBack, Ease::OutElastic),
                         [](const auto& info) { return std::string(EaseName(info.param)); });

// Landing: start and end values where "from + (to - from) * 1" rounds away from
// `to` in float arithmetic; the default ease (easeOutExpo) only reaches 1 at the
// very end.
struct LandingCase {
  // A case pairs the call that starts a tween with the property that it changes, so one test body
  // can check scales and positions alike.
  const char* name;
  std::function<void(Tweens&, SceneObject&)> start;
  std::function<Vec3(const SceneObject&)> read;
  Vec3 end;
  friend void PrintTo(const LandingCase& c, std::ostream* os) { *os << c.name; }
};

class TweenLandingTest : public test::EngineTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(TweenLandingTest, LandsExactlyOnItsEndValueWhenItCompletes) {
  SceneObject& object = scene().CreateObject("Tweened");
  // Scale and position get the same start values, so a case can rely on them whichever property it
  // reads.
  object.SetLocalScale({0.1f, 0.3f, 0.7f});
  object.SetPosition({0.1f, 0.3f, 0.7f});

  GetParam().start(engine().GetTweens(), object);
  // The same length as the default tween time, so a tween that needed a further frame to settle
  // would still be running at the checks below.
  StepSeconds(1);

  EXPECT_FALSE(engine().GetTweens().IsTweening(object));
  EXPECT_TRUE(Exactly(GetParam().read(object), GetParam().end));
}

// Has static storage, so the lambdas in the cases can use it without a capture.
const Vec3 kAwkward{0.01f, 0.29f, 0.07f};

// ScaleFrom is the reverse of the rest: kAwkward is where it starts, and it must return to the
// scale that the test gave the object. MoveToOneAxis expects the new x together with the untouched
// 0.3 and 0.7.
INSTANTIATE_TEST_SUITE_P(
    EachKind, TweenLandingTest,
    ::testing::Values(
        LandingCase{"ScaleTo", [](Tweens& t, SceneObject& o) { t.ScaleTo(o, kAwkward); },
                    [](const SceneObject& o) { return o.LocalScale(); }, kAwkward},
        LandingCase{"ScaleFrom", [](Tweens& t, SceneObject& o) { t.ScaleFrom(o, kAwkward); },
                    [](const SceneObject& o) { return o.LocalScale(); }, {0.1f, 0.3f, 0.7f}},
        LandingCase{"MoveTo", [](Tweens& t, SceneObject& o) { t.MoveTo(o, kAwkward); },
                    [](const SceneObject& o) { return o.Position(); }, kAwkward},
        LandingCase{"MoveToOneAxis", [](Tweens& t, SceneObject& o) { t.MoveTo(o, Axis::X, 0.01f); },
                    [](const SceneObject& o) { return o.Position(); }, {0.01f, 0.3f, 0.7f}},
        LandingCase{"MoveAlongPath",
                    [](Tweens& t, SceneObject& o) { t.MoveAlongPath(o, {{4.1f, 2.3f, 0}, {2.9f, -1.1f, 0.3f}, kAwkward}); },
                    [](const SceneObject& o) { return o.Position(); }, kAwkward},
        LandingCase{"MoveAlongPathOfOnePoint", [](Tweens& t, SceneObject& o) { t.MoveAlongPath(o, {kAwkward}); },
                    [](const SceneObject& o) { return o.Position(); }, kAwkward},
        LandingCase{"ZeroLength", [](Tweens& t, SceneObject& o) { 
                      TweenOptions instant;
                      // With no length there is nothing to divide the elapsed time by; the tween
                      // still has to complete and land on its end value.
                      instant.time = 0;
                      t.ScaleTo(o, kAwkward, instant);
                    },
                    [](const SceneObject& o) { return o.LocalScale(); }, kAwkward}),
    [](const auto& info) { return std::string(info.param.name); });

struct ClockCase {
  const char* name;
  bool ignoreTimeScale;
  float timeScale;
  // The 0.25 s tween needs 16 frames of real time. On game time that count is divided by the time
  // scale, so double speed gives 16 / 2 = 8.
  int framesToFinish;  // 0: never
  friend void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }
};

class TweenClockTest : public TweenKindsTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(TweenClockTest, FollowsGameTimeUnlessToldToIgnoreTheTimeScale) {
  const ClockCase& c = GetParam();
  engine().SetTimeScale(c.timeScale);
  TweenOptions options = Linear(0.25f);
  options.ignoreTimeScale = c.ignoreTimeScale;

  tweens().ScaleTo(object, {3, 3, 3}, options);

  if (c.framesToFinish == 0) {
    // One second of real time, four times the length of the tween, so one that ran on the real
    // clock would have finished long before.
    Step(64);
    EXPECT_TRUE(tweens().IsTweening(object));
    EXPECT_TRUE(Exactly(object.LocalScale(), {1, 1, 1})) << "it stands still";
    return;
  }
  // Stops one frame early to fix the finishing frame from both sides. At double speed, 7 of 8
  // frames give 1 + 2 * 7 / 8 = 2.75, and the next frame must complete it.
  Step(c.framesToFinish - 1);
  EXPECT_TRUE(tweens().IsTweening(object));
  EXPECT_LT(object.LocalScale().x, 3);
  Step();
  EXPECT_FALSE(tweens().IsTweening(object));
  EXPECT_TRUE(Exactly(object.LocalScale(), {3, 3, 3}));
}

INSTANTIATE_TEST_SUITE_P(TimeScales, TweenClockTest,
                         ::testing::Values(ClockCase{"GameTimeAtNormalSpeed", false, 1, 16},
                                           ClockCase{"GameTimeAtDoubleSpeed", false, 2, 8},
                                           ClockCase{"GameTimeStoppedStandsStill", false, 0, 0},
                                           ClockCase{"RealTimeWithGameTimeStopped", true, 0, 16},
                                           ClockCase{"RealTimeWithGameTimeDoubled", true, 2, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenKindsTest, TheTimeScaleAppliesToTheDelayToo) {
  engine().SetTimeScale(0);
  tweens().ScaleTo(object, {3, 3, 3}, Linear(0.25f, 0.25f));
  TweenOptions realTime = Linear(0.25f, 0.25f);
  realTime.ignoreTimeScale = true;
  // Both tweens run on one object at once, since one changes its scale and the other its position.
  // Each keeps to its own clock.
  tweens().MoveTo(object, {3, 3, 3}, realTime);

  // 16 frames of delay and 16 of movement: exactly enough for the tween on real time, while game
  // time has not advanced at all.
  Step(32);

  EXPECT_TRUE(Exactly(object.LocalScale(), {1, 1, 1}));
  EXPECT_TRUE(Exactly(object.Position(), {3, 3, 3}));
}

}  // namespace
}  // namespace kc
