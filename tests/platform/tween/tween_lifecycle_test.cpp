// When tweens begin, end, give way to each other or are stopped, and who hears
// about it through their start, update and completion messages.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/component_type.h"
#include "platform/tween/tweens.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

// Nine significant digits are enough to tell any two different floats apart, so comparing the
// texts is as strict as comparing the values. Whole numbers and short fractions stay short: 2
// gives "2" and 1.5 gives "1.5", which lets tests spell out expected lines by hand.
std::string Number(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  return buffer;
}

// Answers the three tween messages and notes each as "<frame> <message> [value]".
class TweenListener : public Component {
  KC_COMPONENT(TweenListener)
 public:
  // The names registered here are the texts that Told puts into the options. A name changed in one
  // place and not the other would leave the listener deaf, and tests that expect silence would
  // then pass for the wrong reason.
  static void Describe(TypeBuilder<TweenListener>& t) {
    t.Message("Began", &TweenListener::Began);
    t.Message("Changed", &TweenListener::Changed);
    t.Message("Done", &TweenListener::Done);
  }

  void Began() { Hear("Began", "Began"); }
  void Changed(float value) { Hear("Changed", "Changed " + Number(value), value); }
  void Done() { Hear("Done", "Done"); }

  // Lines stand in order of arrival, so a test can check the order of messages within one frame as
  // well as the frames themselves.
  std::vector<std::string> heard;
  // Runs inside the handler once the message is noted: what game code would do there.
  std::function<void(const std::string& message, float value)> react;

  // Picks out the frames in which one message came, ignoring any value after it: "16 Changed 0.5"
  // counts for "Changed" with frame 16. A message heard twice in a frame gives that frame twice,
  // so an unwanted repeat shows up in the comparison.
  std::vector<long> FramesOf(const std::string& message) const {
    std::vector<long> frames;
    for (const auto& line : heard) {
      long frame = 0;
      char name[32] = {};
      // The width 31 leaves room for the terminating zero in name. Both fields must be read and
      // the whole word must match for the line to count.
      if (std::sscanf(line.c_str(), "%ld %31s", &frame, name) == 2 && message == name) frames.push_back(frame);
    }
    return frames;
  }

 private:
  // Notes the message before calling react, so whatever the reaction causes is noted after the
  // message that caused it. Began and Done carry no value and pass 0 to the reaction.
  void Hear(const std::string& message, const std::string& note, float value = 0) {
    heard.push_back(std::to_string(GetEngine().GetTime().frameCount) + " " + note);
    if (react) react(message, value);
  }
};
KC_DEFINE_COMPONENT(TweenListener)

std::vector<long> FrameRange(long first, long last) {
  // Both ends are included, so 1 to 16 gives sixteen frames. A first beyond last gives an empty
  // list.
  std::vector<long> frames;
  for (long f = first; f <= last; ++f) frames.push_back(f);
  return frames;
}

// Linear, so values are easy to predict, and telling the tweened object everything.
TweenOptions Told(float time, float delay = 0) {
  // The three targets are left unset, so the messages go to the tweened object itself. With a
  // linear ease and the fixture's usual step, 0.25 s is 16 frames and each frame adds 1/16 of the
  // way.
  TweenOptions options;
  options.time = time;
  options.delay = delay;
  options.ease = Ease::Linear;
  options.onStart = "Began";
  options.onUpdate = "Changed";
  options.onComplete = "Done";
  return options;
}

// A 1/64 s frame is exact in binary, so begin and end frames are exact.
class TweenLifecycleTest : public test::EngineTest {
 protected:
  // The step is a parameter so that the timing tests can run the same fixture at a rate that has
  // no exact binary form.
  explicit TweenLifecycleTest(float step = 1.0f / 64) : EngineTest(KC_TEST_FIXTURES "/assets", step) {}

  Tweens& tweens() { return engine().GetTweens(); }
  // Makes an object that can hear tween messages. Ears relies on this: it dereferences the
  // component without a check, so it must be given objects made here.
  SceneObject& Listening(const std::string& name) {
    SceneObject& o = scene().CreateObject(name);
    o.AddComponent<TweenListener>();
    return o;
  }
  static TweenListener& Ears(const SceneObject& o) { return *o.GetComponent<TweenListener>(); }

  // The order of these two members matters: they are initialised as declared, and heard refers to
  // the listener that making object has added.
  SceneObject& object = Listening("Tweened");
  TweenListener& heard = Ears(object);
};

// --- Messages -------------------------------------------------------------------

TEST_F(TweenLifecycleTest, ValueToSendsStartThenEveryValueThenCompletion) {
  // From 2 to -6 is 8 units over 16 frames, or 0.5 a frame. The first value heard is 1.5 and not
  // 2, because the tween is made at time 0 and frame 1 is already 1/64 s later.
  tweens().ValueTo(object, 2, -6, Told(0.25f));
  // Eight frames more than the tween needs, so that a message sent after completion would spoil
  // the exact comparison below.
  Step(24);

  std::vector<std::string> expected{"1 Began"};
  for (int frame = 1; frame <= 16; ++frame)
    expected.push_back(std::to_string(frame) + " Changed " + Number(2 - frame * 0.5f));
  expected.push_back("16 Done");
  EXPECT_EQ(heard.heard, expected);
}

TEST_F(TweenLifecycleTest, ValueToEndsExactlyOnToWithTheDefaultEase) {
  // 0.1 + (0.01 - 0.1) rounds to 0.0099999979 in float.
  TweenOptions options;
  // Time and ease keep their defaults here; the last update is expected in frame 64, one second
  // in.
  options.onUpdate = "Changed";
  tweens().ValueTo(object, 0.1f, 0.01f, options);
  StepSeconds(1);

  ASSERT_FALSE(heard.heard.empty());
  // Adding the full difference to the start value would miss 0.01f by a few units in the last
  // digits, and nine digits make that visible. The last update must therefore carry the end value
  // itself.
  EXPECT_EQ(heard.heard.back(), "64 Changed " + Number(0.01f));
}

TEST_F(TweenLifecycleTest, CompletionComesOnceTheEndValueIsSetAndOnlyOnce) {
  Vec3 scaleWhenDone;
  // The scale is read inside the handler, because reading it after the run could not show whether
  // it was set before or after the message went out.
  heard.react = [&](const std::string& message, float) {
    if (message == "Done") scaleWhenDone = object.LocalScale();
  };
  tweens().ScaleTo(object, {0.01f, 0.29f, 0.07f}, Told(0.25f));

  // Four times the tween's length, to leave room for a second completion to show itself.
  Step(64);

  EXPECT_EQ(heard.FramesOf("Done"), std::vector<long>{16});
  EXPECT_EQ(scaleWhenDone, (Vec3{0.01f, 0.29f, 0.07f}));
}

struct TargetCase {
  // Becomes the last part of the test's name, so it must be unique within its table and made of
  // characters GoogleTest accepts there.
  const char* name;
  // A pointer to member picks which of the three targets a case sets, so one test body serves all
  // of them.
  Ref<SceneObject> TweenOptions::*target;
  const char* message;
  // GoogleTest finds this by argument type and prints the case's name on failure; otherwise it
  // would fall back on printing the struct's raw bytes.
  friend void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }
};

class TweenTargetTest : public TweenLifecycleTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TweenTargetTest, ANamedTargetGetsItsMessageAndTheObjectTheOthers) {
  SceneObject& other = Listening("Other");
  TweenOptions options = Told(0.25f);
  // Just one target is redirected. The other two messages must still reach the tweened object,
  // which shows that each target is looked up separately.
  options.*GetParam().target = &other;
  tweens().ValueTo(object, 0, 1, options);
  Step(20);

  const std::string message = GetParam().message;
  for (const char* each : {"Began", "Changed", "Done"}) {
    const auto expected = std::string(each) == "Began" ? std::vector<long>{1}
                          : std::string(each) == "Done" ? std::vector<long>{16}
                                                        : FrameRange(1, 16);
    // The comparison is by text, since message is a std::string. For the redirected message the
    // roles swap: the other object must hear it and the tweened one must not.
    const TweenListener& receiver = message == each ? Ears(other) : heard;
    const TweenListener& bystander = message == each ? heard : Ears(other);
    EXPECT_EQ(receiver.FramesOf(each), expected) << each;
    EXPECT_TRUE(bystander.FramesOf(each).empty()) << each;
  }
}

INSTANTIATE_TEST_SUITE_P(EachMessage, TweenTargetTest,
                         ::testing::Values(TargetCase{"Start", &TweenOptions::startTarget, "Began"},
                                           TargetCase{"Update", &TweenOptions::updateTarget, "Changed"},
                                           TargetCase{"Complete", &TweenOptions::completeTarget, "Done"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenLifecycleTest, MessagesNobodyAnswersAreDroppedWithoutALogLine) {
  SceneObject& silent = scene().CreateObject("Silent");
  SceneObject& silentTarget = scene().CreateObject("SilentTarget");
  TweenOptions toTarget = Told(0.25f);
  toTarget.startTarget = toTarget.updateTarget = toTarget.completeTarget = &silentTarget;
  // Counted after the objects are made, so that only lines logged by the tweens can make a
  // difference.
  const std::size_t logLines = logs.size();

  // The first tween covers an object that cannot answer its own messages, the second a named
  // target that cannot. Both must still run to their end.
  tweens().ValueTo(silent, 0, 1, Told(0.25f));
  tweens().ScaleTo(silent, {2, 2, 2}, toTarget);
  Step(20);

  EXPECT_EQ(logs.size(), logLines);
  // An unanswered message leaves no entry in the event trace either, not just no log line.
  EXPECT_TRUE(EventsNamed("message").empty());
  EXPECT_EQ(silent.LocalScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(tweens().Count(), 0u);
}

TEST_F(TweenLifecycleTest, ANamedTargetThatIsGoneGetsNothingAndTheObjectNothingInItsPlace) {
  SceneObject& target = Listening("Target");
  // The delay of 0.125 s puts the first message in frame 8. By then the target, destroyed before
  // frame 1, is really gone, as destruction takes effect at the end of a frame.
  TweenOptions options = Told(0.25f, 0.125f);
  options.startTarget = options.updateTarget = options.completeTarget = &target;
  tweens().ScaleTo(object, {2, 2, 2}, options);
  scene().Destroy(target);
  const std::size_t logLines = logs.size();

  Step(40);

  EXPECT_TRUE(heard.heard.empty());
  EXPECT_EQ(object.LocalScale(), (Vec3{2, 2, 2})) << "the tween itself runs on";
  EXPECT_EQ(logs.size(), logLines);
}

TEST_F(TweenLifecycleTest, TheTraceShowsStartAndCompletionButNotTheStreamOfUpdates) {
  tweens().ValueTo(object, 0, 1, Told(0.25f));
  Step(20);

  // Makes sure the sixteen updates were really sent; without this, two traced events could also
  // mean that the updates never happened.
  ASSERT_EQ(heard.FramesOf("Changed").size(), 16u);
  const auto traced = EventsNamed("message");
  ASSERT_EQ(traced.size(), 2u);
  EXPECT_EQ(traced[0]["name"], "Began");
  EXPECT_EQ(traced[1]["name"], "Done");
  // The trace's frame numbers must agree with the ones the listener notes: begin in frame 1,
  // completion in frame 16.
  EXPECT_EQ(traced[0]["f"], 1);
  EXPECT_EQ(traced[1]["f"], 16);
  for (const auto& e : traced) EXPECT_EQ(e["target"], "Tweened");
}

TEST_F(TweenLifecycleTest, ACompletionThatStartsTheNextTweenPulsesOnWithoutAFramesGap) {
  // Counts the tweens made so far. The handler stops at four, or the pulse would go on for as long
  // as the test steps.
  int legs = 1;
  heard.react = [&](const std::string& message, float) {
    if (message != "Done" || legs == 4) return;
    ++legs;
    // Even legs shrink back to 1 and odd ones grow to 2. Leg 2 is made while frame 16 is being
    // handled, so it counts from 16/64 s and ends in frame 32, where leg 3 takes over.
    tweens().ScaleTo(object, legs % 2 == 0 ? Vec3{1, 1, 1} : Vec3{2, 2, 2}, Told(0.25f));
  };
  tweens().ScaleTo(object, {2, 2, 2}, Told(0.25f));

  Step(8);
  // Half of leg 1: 1 + 8/16 = 1.5. The same value is expected in frame 24, halfway through leg 2,
  // coming down from 2.
  EXPECT_EQ(object.LocalScale(), (Vec3{1.5f, 1.5f, 1.5f}));
  Step(8);
  EXPECT_EQ(object.LocalScale(), (Vec3{2, 2, 2}));
  Step(8);
  EXPECT_EQ(object.LocalScale(), (Vec3{1.5f, 1.5f, 1.5f})) << "on its way back";
  Step(60);

  EXPECT_EQ(heard.FramesOf("Began"), (std::vector<long>{1, 16, 32, 48}));
  EXPECT_EQ(heard.FramesOf("Done"), (std::vector<long>{16, 32, 48, 64}));
  // The hand-over frame: the last value of one leg, then the first of the next.
  const std::vector<std::string> handOver{"16 Changed 1", "16 Done", "16 Began", "16 Changed 0"};
  // Looks for the four lines as one unbroken run, so anything heard between the old leg's end and
  // the new leg's start makes the search fail. Update values for a scale tween are its progress
  // from 0 to 1, not the scale.
  const auto at = std::search(heard.heard.begin(), heard.heard.end(), handOver.begin(), handOver.end());
  EXPECT_NE(at, heard.heard.end());
}

TEST_F(TweenLifecycleTest, HandlersMayStartTweensWhileTheirMessageIsBeingSent) {
  SceneObject& second = Listening("Second");
  SceneObject& third = Listening("Third");
  // Starting a tween here adds to the set of tweens while the engine is in the middle of sending
  // for one of them. The first tween must still complete in frame 16, as if nothing had been
  // added.
  heard.react = [&](const std::string& message, float value) {
    if (message == "Began") tweens().ValueTo(second, 0, 1, Told(0.25f));
    // The equality is exact because the steps are powers of two: 0.125 is 2/16, heard in frame 2
    // and no other.
    if (message == "Changed" && value == 0.125f) tweens().ValueTo(third, 0, 1, Told(0.25f));
  };
  tweens().ValueTo(object, 0, 1, Told(0.25f));

  Step(40);

  EXPECT_EQ(heard.FramesOf("Done"), std::vector<long>{16});
  EXPECT_EQ(Ears(second).FramesOf("Began"), std::vector<long>{1}) << "in the same tween phase";
  // The second tween is made at the time of frame 1, so its 16 frames end in frame 17, one later
  // than those of the tween made before frame 1. The third, made in frame 2, ends in frame 18 by
  // the same count.
  EXPECT_EQ(Ears(second).FramesOf("Done"), std::vector<long>{17});
  EXPECT_EQ(Ears(third).FramesOf("Began"), std::vector<long>{2});
  EXPECT_EQ(Ears(third).FramesOf("Done"), std::vector<long>{18});
}

// --- Timing ---------------------------------------------------------------------

struct TimingCase {
  const char* name;
  float step;
  // Sets T, the time from which delay and duration are counted. Being made between frames, the
  // tween cannot begin before the frame after this one.
  int framesBeforeIt;  // the tween is made between frames, at that frame's time
  float delay;
  float time;
  long beginFrame;     // the first tween phase at T + delay or later
  long completeFrame;  // the first at T + delay + time or later
  friend void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }
};

class TweenTimingTest : public TweenLifecycleTest, public ::testing::WithParamInterface<TimingCase> {
 protected:
  // The step must be known while the base class is being built. GetParam is static and its value
  // is set before the fixture is made, so it can be used this early.
  TweenTimingTest() : TweenLifecycleTest(GetParam().step) {}
};

TEST_P(TweenTimingTest, NothingChangesBeforeItBeginsAndItCompletesOnTime) {
  const TimingCase& c = GetParam();
  Step(c.framesBeforeIt);
  tweens().ScaleTo(object, {3, 3, 3}, Told(c.time, c.delay));

  // Runs up to the frame before the begin and checks the scale after each step. When the tween
  // begins in the very next frame, the loop body does not run at all.
  for (long frame = c.framesBeforeIt + 1; frame < c.beginFrame; ++frame) {
    Step();
    ASSERT_EQ(object.LocalScale(), (Vec3{1, 1, 1})) << "frame " << frame;
  }
  // The loop stopped one frame short of the begin, so this ends nine frames past completion,
  // enough to show late updates or a second completion.
  Step(static_cast<int>(c.completeFrame - c.beginFrame) + 10);

  EXPECT_EQ(heard.FramesOf("Began"), std::vector<long>{c.beginFrame});
  EXPECT_EQ(heard.FramesOf("Changed"), FrameRange(c.beginFrame, c.completeFrame));
  EXPECT_EQ(heard.FramesOf("Done"), std::vector<long>{c.completeFrame});
  EXPECT_EQ(object.LocalScale(), (Vec3{3, 3, 3}));
}

// Frames are found by rounding up. With a delay of 0.7 s at 64 frames a second, the begin falls at
// 44.8 and so in frame 45, the end at 60.8 and so in frame 61. At 60 a second, 0.7 s is 42 frames
// in decimal arithmetic but not in binary, and those cases require that rounding costs no extra
// frame.
INSTANTIATE_TEST_SUITE_P(
    Frames, TweenTimingTest,
    ::testing::Values(TimingCase{"Step64NoDelay", 1.0f / 64, 0, 0, 0.25f, 1, 16},
                      TimingCase{"Step64HalfSecondDelay", 1.0f / 64, 0, 0.5f, 0.25f, 32, 48},
                      TimingCase{"Step64DelayBetweenFrames", 1.0f / 64, 0, 0.7f, 0.25f, 45, 61},
                      TimingCase{"Step64MadeLaterNoDelay", 1.0f / 64, 10, 0, 0.25f, 11, 26},
                      TimingCase{"Step64MadeLaterWithDelay", 1.0f / 64, 10, 0.5f, 0.25f, 42, 58},
                      TimingCase{"Step60NoDelay", 1.0f / 60, 0, 0, 1, 1, 60},
                      TimingCase{"Step60HalfSecondDelay", 1.0f / 60, 0, 0.5f, 1, 30, 90},
                      TimingCase{"Step60DelayBetweenFrames", 1.0f / 60, 0, 0.7f, 1, 42, 102}),
    [](const auto& info) { return std::string(info.param.name); });

// Starts a tween on its object from its frame tick in a chosen frame.
class TickStarter : public Component {
  KC_COMPONENT(TickStarter)
 public:
  static void Describe(TypeBuilder<TickStarter>&) {}
  void Update() override {
    // Compared for equality, so the tween is made once, in that frame's tick, with the object's
    // own listener hearing about it.
    if (GetEngine().GetTime().frameCount == startFrame) GetEngine().GetTweens().ScaleTo(GetObject(), {3, 3, 3}, Told(0.25f));
  }
  long startFrame = 0;
};
KC_DEFINE_COMPONENT(TickStarter)

TEST_F(TweenLifecycleTest, ATweenMadeInAFrameTickBeginsInThatFramesTweenPhase) {
  object.AddComponent<TickStarter>()->startFrame = 5;
  Step(30);

  EXPECT_EQ(heard.FramesOf("Began"), std::vector<long>{5});
  // Made during frame 5, the tween counts from that frame's time and so starts at progress 0. One
  // made between frames has already covered a step when its first value is sent. The end comes 16
  // frames on, in frame 21.
  EXPECT_EQ(heard.heard.at(1), "5 Changed 0");
  EXPECT_EQ(heard.FramesOf("Done"), std::vector<long>{21});
}

// --- Takeover -------------------------------------------------------------------

using Starter = std::function<void(Tweens&, SceneObject&, TweenOptions)>;

// Starters are kept in the case tables and called long after this function returns, so they
// capture their arguments by value. The ease replaces the one in the options; its default equals
// the one Told sets.
Starter ScaleToward(Vec3 to, Ease ease = Ease::Linear) {
  return [=](Tweens& t, SceneObject& o, TweenOptions options) {
    options.ease = ease;
    t.ScaleTo(o, to, options);
  };
}
Starter ScaleAwayFrom(Vec3 from) {
  return [=](Tweens& t, SceneObject& o, TweenOptions options) { t.ScaleFrom(o, from, options); };
}
Starter MoveToward(Vec3 to) {
  return [=](Tweens& t, SceneObject& o, TweenOptions options) { t.MoveTo(o, to, options); };
}
Starter MoveAxisToward(Axis axis, float to) {
  return [=](Tweens& t, SceneObject& o, TweenOptions options) { t.MoveTo(o, axis, to, options); };
}
// The points are copied into the starter, so two starters made from the same list hold equal but
// separate paths.
Starter MoveThrough(std::vector<Vec3> points) {
  return [=](Tweens& t, SceneObject& o, TweenOptions options) { t.MoveAlongPath(o, points, options); };
}
// The same scale, with one setting the run keeps apart from its record changed.
Starter ScaleTowardWith(Vec3 to, std::function<void(TweenOptions&, SceneObject&)> change) {
  // The object is handed to the change as well, because a table entry cannot name the fixture's
  // object when it is written.
  return [=](Tweens& t, SceneObject& o, TweenOptions options) {
    change(options, o);
    t.ScaleTo(o, to, options);
  };
}
Starter CountFromTo(float from, float to) {
  return [=](Tweens& t, SceneObject& o, TweenOptions options) { t.ValueTo(o, from, to, options); };
}

struct TakeoverCase {
  const char* name;
  Starter first;   // made before the first frame: begins in frame 1, would end in 16
  Starter second;  // made after frame 8: begins in frame 9, would end in 24
  // Both tweens report to the same listener, so these lists mix the two: {1, 9} means that both
  // began, {1} that the second was dropped without a start message.
  std::vector<long> beganFrames;
  std::vector<long> doneFrames;
  friend void PrintTo(const TakeoverCase& c, std::ostream* os) { *os << c.name; }
};

// The second tween is made at 8/64 s and lasts 16 frames, so it ends in frame 24. The frames in
// the completion list therefore tell which tween survived.
const std::vector<long> kFirstStopped{24}, kSecondDropped{16}, kBothRun{16, 24};

class TweenTakeoverTest : public TweenLifecycleTest, public ::testing::WithParamInterface<TakeoverCase> {};

TEST_P(TweenTakeoverTest, ASecondTweenOnTheObject) {
  GetParam().first(tweens(), object, Told(0.25f));
  Step(8);
  // The second gets the same options as the first, so a difference between the two comes from the
  // starters alone.
  GetParam().second(tweens(), object, Told(0.25f));
  Step(30);

  EXPECT_EQ(heard.FramesOf("Began"), GetParam().beganFrames);
  EXPECT_EQ(heard.FramesOf("Done"), GetParam().doneFrames);
}

const std::vector<Vec3> kPath{{1, 0, 0}, {1, 1, 0}};

// The cases give the takeover rules. Scales compete with scales, and whole moves, one-axis moves
// and paths compete with each other, while scale and move run side by side. A newcomer is dropped
// if it matches the running tween in values, ease, messages and targets, and otherwise stops it.
// Naming the object itself as target counts as a difference, though the message ends up in the
// same place. Value tweens do not compete, even when equal.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TweenTakeoverTest,
    ::testing::Values(
        TakeoverCase{"ScaleStopsTheRunningScale", ScaleToward({2, 2, 2}), ScaleToward({3, 3, 3}), {1, 9}, kFirstStopped},
        TakeoverCase{"ScaleFromStopsTheRunningScale", ScaleToward({2, 2, 2}), ScaleAwayFrom({3, 3, 3}), {1, 9},
                     kFirstStopped},
        TakeoverCase{"SameScaleIsDropped", ScaleToward({2, 2, 2}), ScaleToward({2, 2, 2}), {1}, kSecondDropped},
        TakeoverCase{"SameScaleFromIsDropped", ScaleAwayFrom({3, 3, 3}), ScaleAwayFrom({3, 3, 3}), {1},
                     kSecondDropped},
        TakeoverCase{"ScaleWithAnotherEaseIsNotTheSame", ScaleToward({2, 2, 2}), ScaleToward({2, 2, 2}, Ease::OutBack),
                     {1, 9}, kFirstStopped},
        TakeoverCase{"MoveStopsTheRunningMove", MoveToward({2, 2, 2}), MoveToward({3, 3, 3}), {1, 9}, kFirstStopped},
        TakeoverCase{"SameMoveIsDropped", MoveToward({2, 2, 2}), MoveToward({2, 2, 2}), {1}, kSecondDropped},
        TakeoverCase{"OneAxisStopsAnotherAxis", MoveAxisToward(Axis::X, 2), MoveAxisToward(Axis::Y, 2), {1, 9},
                     kFirstStopped},
        TakeoverCase{"SameOneAxisMoveIsDropped", MoveAxisToward(Axis::X, 2), MoveAxisToward(Axis::X, 2), {1},
                     kSecondDropped},
        TakeoverCase{"MoveStopsTheRunningPath", MoveThrough(kPath), MoveToward({3, 3, 3}), {1, 9}, kFirstStopped},
        TakeoverCase{"SamePathIsDropped", MoveThrough(kPath), MoveThrough(kPath), {1}, kSecondDropped},
        TakeoverCase{"AnotherPathStopsTheRunningPath", MoveThrough(kPath), MoveThrough({{1, 0, 0}, {2, 1, 0}}), {1, 9},
                     kFirstStopped},
        TakeoverCase{"ScaleWithAnotherUpdateMessageIsNotTheSame", ScaleToward({2, 2, 2}),
                     ScaleTowardWith({2, 2, 2}, [](TweenOptions& o, SceneObject&) { o.onUpdate = "Unheard"; }), {1, 9},
                     kFirstStopped},
        TakeoverCase{"ScaleWithANamedTargetIsNotTheSame", ScaleToward({2, 2, 2}),
                     ScaleTowardWith({2, 2, 2}, [](TweenOptions& o, SceneObject& self) { o.completeTarget = &self; }),
                     {1, 9}, kFirstStopped},
        TakeoverCase{"SameNamedTargetIsDropped",
                     ScaleTowardWith({2, 2, 2}, [](TweenOptions& o, SceneObject& self) { o.startTarget = &self; }),
                     ScaleTowardWith({2, 2, 2}, [](TweenOptions& o, SceneObject& self) { o.startTarget = &self; }),
                     {1}, kSecondDropped},
        TakeoverCase{"ScaleLeavesTheMoveRunning", MoveToward({2, 2, 2}), ScaleToward({2, 2, 2}), {1, 9}, kBothRun},
        TakeoverCase{"MoveLeavesTheScaleRunning", ScaleToward({2, 2, 2}), MoveToward({2, 2, 2}), {1, 9}, kBothRun},
        TakeoverCase{"ValuesBothRun", CountFromTo(0, 1), CountFromTo(5, 6), {1, 9}, kBothRun},
        TakeoverCase{"SameValuesBothRun", CountFromTo(0, 1), CountFromTo(0, 1), {1, 9}, kBothRun}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenLifecycleTest, ADroppedTweenLeavesTheRunningOneUndisturbed) {
  tweens().ScaleFrom(object, {3, 3, 3}, Told(0.25f));
  Step(8);
  tweens().ScaleFrom(object, {3, 3, 3}, Told(0.25f));
  Step(4);

  // From 3 down to 1 over 16 frames gives 3 - 2 * 12/16 = 1.5 in frame 12. A restart at frame 8
  // would have thrown the scale from 2 back up to 3.
  EXPECT_EQ(object.LocalScale(), (Vec3{1.5f, 1.5f, 1.5f})) << "no jump back to the start";
  EXPECT_EQ(tweens().Count(), 1u);
}

struct DelayedPairCase {
  const char* name;
  // The two cases swap these, which reverses the order of making while the expected frames stay
  // the same.
  float firstDelay, secondDelay;
  friend void PrintTo(const DelayedPairCase& c, std::ostream* os) { *os << c.name; }
};

class TweenDelayedTakeoverTest : public TweenLifecycleTest, public ::testing::WithParamInterface<DelayedPairCase> {};

TEST_P(TweenDelayedTakeoverTest, ATweenWaitingForItsDelayIsNotRunningYet) {
  // The one with the shorter delay scales to 2, the other to 3; both take half a second.
  auto targetFor = [](float delay) { return delay < 0.6f ? Vec3{2, 2, 2} : Vec3{3, 3, 3}; };
  // Targets go with the delay and not with the order of the calls, so the tween that begins last
  // must win in both cases. Takeover is thus settled when a tween begins, not when it is made.
  tweens().ScaleTo(object, targetFor(GetParam().firstDelay), Told(0.5f, GetParam().firstDelay));
  tweens().ScaleTo(object, targetFor(GetParam().secondDelay), Told(0.5f, GetParam().secondDelay));

  Step(44);
  // The earlier tween has run 12 of its 32 frames since frame 32, which gives 1 + 12/32 = 1.375.
  EXPECT_GT(object.LocalScale().x, 1.2f) << "the earlier one runs while the later one waits";
  Step(60);

  EXPECT_EQ(heard.FramesOf("Began"), (std::vector<long>{32, 45}));  // 0.5 s and 0.7 s
  // The later tween ends at 1.2 s, or 76.8 frames, hence frame 77. Left alone, the earlier one
  // would have completed in frame 64.
  EXPECT_EQ(heard.FramesOf("Done"), std::vector<long>{77}) << "the earlier one was stopped at 0.7 s";
  EXPECT_EQ(object.LocalScale(), (Vec3{3, 3, 3}));
}

INSTANTIATE_TEST_SUITE_P(MadeTogether, TweenDelayedTakeoverTest,
                         ::testing::Values(DelayedPairCase{"ShorterDelayMadeFirst", 0.5f, 0.7f},
                                           DelayedPairCase{"LongerDelayMadeFirst", 0.7f, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Stopping -------------------------------------------------------------------

TEST_F(TweenLifecycleTest, StopAllStopsEveryTweenOfThatObjectAlsoThoseWaiting) {
  SceneObject& other = Listening("Other");
  tweens().ScaleTo(object, {2, 2, 2}, Told(0.25f));
  tweens().ValueTo(object, 0, 1, Told(0.25f));
  // Not due until frame 32, so it is still waiting when everything is stopped after frame 4.
  tweens().MoveTo(object, {5, 5, 5}, Told(0.25f, 0.5f));
  tweens().ScaleTo(other, {2, 2, 2}, Told(0.25f));
  Step(4);

  tweens().StopAll(object);
  EXPECT_FALSE(tweens().IsTweening(object));
  EXPECT_TRUE(tweens().IsTweening(other));
  const Vec3 scale = object.LocalScale();
  // Drops what was rightly heard in frames 1 to 4, so that anything noted from here on came after
  // the stop.
  heard.heard.clear();
  Step(60);

  EXPECT_TRUE(heard.heard.empty()) << "no update, no completion, and the waiting move never begins";
  EXPECT_EQ(object.LocalScale(), scale);
  EXPECT_EQ(object.Position(), (Vec3{0, 0, 0}));
  EXPECT_EQ(Ears(other).FramesOf("Done"), std::vector<long>{16});
}

TEST_F(TweenLifecycleTest, IsTweeningWhileWaitingAndRunningButNotOnceComplete) {
  SceneObject& other = scene().CreateObject("Other");
  EXPECT_FALSE(tweens().IsTweening(object));

  // Begins in frame 16 and completes in frame 32. The steps below look at frames 20, 31 and 32,
  // the last two on either side of completion.
  tweens().ScaleTo(object, {2, 2, 2}, Told(0.25f, 0.25f));
  EXPECT_TRUE(tweens().IsTweening(object)) << "waiting for its delay";
  EXPECT_FALSE(tweens().IsTweening(other));
  Step(20);
  EXPECT_TRUE(tweens().IsTweening(object));
  Step(11);
  EXPECT_TRUE(tweens().IsTweening(object)) << "its last frame is still to come";
  Step();
  EXPECT_FALSE(tweens().IsTweening(object));
  EXPECT_EQ(tweens().Count(), 0u);
}

struct StoppedByHandlerCase {
  const char* name;
  // Written without the frame number, unlike lastHeard, which is compared with the listener's full
  // line.
  const char* stoppingNote;  // what the handler hears when it stops the tween
  const char* lastHeard;
  // An undisturbed run sends 18 messages: one start, sixteen updates and one completion. Stopping
  // at "Changed 0.5" leaves 1 + 8 = 9.
  std::size_t messagesHeard;
  friend void PrintTo(const StoppedByHandlerCase& c, std::ostream* os) { *os << c.name; }
};

class TweenStoppedByHandlerTest : public TweenLifecycleTest,
                                  public ::testing::WithParamInterface<StoppedByHandlerCase> {};

TEST_P(TweenStoppedByHandlerTest, ItsOwnHandlerCanStopItBeforeItCompletes) {
  heard.react = [&](const std::string& message, float value) {
    const std::string note = message == "Changed" ? message + " " + Number(value) : message;
    // Stops the tween from inside its own message. Nothing more may follow, even in the same
    // frame: no update after a stop at the start, and no completion after a stop at the final
    // value.
    if (note == GetParam().stoppingNote) tweens().StopAll(object);
  };
  tweens().ValueTo(object, 0, 1, Told(0.25f));
  Step(20);

  // Must be an ASSERT, since back() on an empty list is undefined.
  ASSERT_EQ(heard.heard.size(), GetParam().messagesHeard);
  EXPECT_EQ(heard.heard.back(), GetParam().lastHeard);
  EXPECT_TRUE(heard.FramesOf("Done").empty());
  EXPECT_EQ(tweens().Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Messages, TweenStoppedByHandlerTest,
                         ::testing::Values(StoppedByHandlerCase{"AtItsStart", "Began", "1 Began", 1},
                                           StoppedByHandlerCase{"HalfWay", "Changed 0.5", "8 Changed 0.5", 9},
                                           StoppedByHandlerCase{"OnItsLastFrame", "Changed 1", "16 Changed 1", 17}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Objects that go away -------------------------------------------------------

TEST_F(TweenLifecycleTest, ATweenWhoseObjectIsDestroyedStopsSilently) {
  SceneObject& doomed = scene().CreateObject("Doomed");
  TweenOptions options = Told(0.25f);
  // The messages go to an object that lives on, so anything sent after the doomed one is gone
  // would be heard.
  options.startTarget = options.updateTarget = options.completeTarget = &object;
  tweens().ScaleTo(doomed, {2, 2, 2}, options);
  tweens().MoveTo(doomed, {2, 2, 2}, Told(0.25f, 0.5f));
  Step(4);
  scene().Destroy(doomed);  // takes effect at the end of the next frame
  const std::size_t logLines = logs.size();

  Step(60);

  // Destroy is called after frame 4 but works at the end of frame 5, so frame 5 still sends its
  // update. The waiting move, due in frame 32, must go as well, which the count of 0 below shows.
  EXPECT_EQ(heard.FramesOf("Changed"), FrameRange(1, 5));
  EXPECT_TRUE(heard.FramesOf("Done").empty());
  EXPECT_EQ(tweens().Count(), 0u);
  EXPECT_EQ(logs.size(), logLines);
}

// --- Many changes in one frame --------------------------------------------------

// A tween that sends no updates, made after another whose completion handler
// stops it: it must stand where the last frame left it, though the pass reaches
// it after the handler has run.
struct StoppedQuietCase {
  const char* name;
  std::function<void(Tweens&, SceneObject&)> start;  // linear, 0.5 s, from 1 (or 0) towards 3
  // Reads one component of whatever the case tweens, so the test body need not know which kind it
  // is.
  std::function<float(const SceneObject&)> read;
  friend void PrintTo(const StoppedQuietCase& c, std::ostream* os) { *os << c.name; }
};

class TweenStoppedQuietTest : public TweenLifecycleTest, public ::testing::WithParamInterface<StoppedQuietCase> {};

TEST_P(TweenStoppedQuietTest, StandsWhereTheLastFrameLeftIt) {
  SceneObject& quiet = scene().CreateObject("Quiet");
  heard.react = [&](const std::string& message, float) {
    // Runs in the middle of frame 16's pass over the tweens, after the first has completed and
    // before the quiet one has had its turn.
    if (message == "Done") tweens().StopAll(quiet);
  };
  TweenOptions first = Told(0.25f);
  first.onUpdate.clear();
  tweens().ScaleTo(object, {2, 2, 2}, first);
  // Must come after the first tween is made, as the order of making is what puts the quiet tween
  // behind it in the pass.
  GetParam().start(tweens(), quiet);
  Step(15);
  const float before = GetParam().read(quiet);
  // After 15 of 32 frames the scale stands at 1.9375 and the position at 1.40625, so the quiet
  // tween has really been moving.
  ASSERT_GT(before, 0.5f);

  Step();  // frame 16: the first completes, and its handler stops the quiet one
  ASSERT_EQ(heard.FramesOf("Done"), std::vector<long>{16});
  // Had frame 16 still been applied, the values would be 2 and 1.5.
  EXPECT_EQ(GetParam().read(quiet), before);
  Step(40);
  EXPECT_EQ(GetParam().read(quiet), before);
  EXPECT_FALSE(tweens().IsTweening(quiet));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TweenStoppedQuietTest,
    ::testing::Values(
        StoppedQuietCase{"Scale",
                         [](Tweens& t, SceneObject& o) {
                           // Names no messages, so the tween runs without telling anyone.
                           t.ScaleTo(o, {3, 3, 3}, {.time = 0.5f, .ease = Ease::Linear});
                         },
                         [](const SceneObject& o) { return o.LocalScale().x; }},
        StoppedQuietCase{"Position",
                         [](Tweens& t, SceneObject& o) { t.MoveTo(o, {3, 3, 3}, {.time = 0.5f, .ease = Ease::Linear}); },
                         [](const SceneObject& o) { return o.Position().x; }}),
    [](const auto& info) { return std::string(info.param.name); });

// What the first tween's completion handler does in frame 16, then a probe scale to 3
// made after frame 20: whether the probe runs shows which tween was left running.
struct SameFrameCase {
  const char* name;
  std::function<void(Tweens&, SceneObject&)> onDone;
  std::vector<long> beganFrames;
  std::vector<long> doneFrames;
  Vec3 scaleAtEnd;
  friend void PrintTo(const SameFrameCase& c, std::ostream* os) { *os << c.name; }
};

class TweenSameFrameTest : public TweenLifecycleTest, public ::testing::WithParamInterface<SameFrameCase> {};

TEST_P(TweenSameFrameTest, TheRunningTweenIsTheOneLeftByTheFrame) {
  // Lets the case act on the first completion only. Without it, each tween the handler makes would
  // set off another when it completes.
  bool reacted = false;
  heard.react = [&](const std::string& message, float) {
    if (message != "Done" || reacted) return;
    reacted = true;
    GetParam().onDone(tweens(), object);
  };
  tweens().ScaleTo(object, {2, 2, 2}, Told(0.25f));
  Step(20);
  // Made at 20/64 s: if it is not dropped it begins in frame 21 and completes in frame 36.
  tweens().ScaleTo(object, {3, 3, 3}, Told(0.25f));
  Step(40);

  EXPECT_EQ(heard.FramesOf("Began"), GetParam().beganFrames);
  EXPECT_EQ(heard.FramesOf("Done"), GetParam().doneFrames);
  EXPECT_EQ(object.LocalScale(), GetParam().scaleAtEnd);
  EXPECT_EQ(tweens().Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, TweenSameFrameTest,
    ::testing::Values(
        // The probe stops the restarted tween: the one that completed is not in its way.
        SameFrameCase{"RestartedOnCompletion",
                      [](Tweens& t, SceneObject& o) { t.ScaleTo(o, {2, 2, 2}, Told(0.25f)); }, {1, 16, 21}, {16, 36},
                      {3, 3, 3}},
        // Both begin in frame 16 and the second stops the first, so the probe, the
        // same as the first, is not dropped and stops the second.
        SameFrameCase{"TwoBeginTogether",
                      [](Tweens& t, SceneObject& o) {
                        // Made with the very settings the probe will use. If it were still taken
                        // for the running one, the probe would be dropped and the scale would end
                        // at 4.
                        t.ScaleTo(o, {3, 3, 3}, Told(0.25f));
                        t.ScaleTo(o, {4, 4, 4}, Told(0.25f));
                      },
                      {1, 16, 16, 21}, {16, 36}, {3, 3, 3}},
        // Stopped before it began: nothing runs when the probe begins.
        SameFrameCase{"MadeThenStopped",
                      [](Tweens& t, SceneObject& o) {
                        t.ScaleTo(o, {3, 3, 3}, Told(0.25f));
                        // Stops a tween made a moment earlier in the same handler, before it has
                        // sent its start message. That is why no second 16 appears among the begin
                        // frames.
                        t.StopAll(o);
                      },
                      {1, 21}, {16, 36}, {3, 3, 3}},
        // The probe has the same settings as the tween made after the stop: dropped.
        SameFrameCase{"StoppedThenMade",
                      [](Tweens& t, SceneObject& o) {
                        // Reaches just the tweens that exist at the call. The one made on the next
                        // line is untouched, begins in frame 16 and completes in frame 32.
                        t.StopAll(o);
                        t.ScaleTo(o, {3, 3, 3}, Told(0.25f));
                      },
                      {1, 16}, {16, 32}, {3, 3, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenLifecycleTest, ObjectsMadeAfterOthersWereDestroyedRunTheirOwnTweens) {
  // Each round destroys the last object while the next one starts the same kind of
  // tween, so new objects keep taking the places (and addresses) of gone ones.
  SceneObject* last = nullptr;
  for (int round = 0; round < 100; ++round) {
    SceneObject& next = Listening("Round");
    tweens().ScaleTo(next, {2, 2, 2}, Told(0.25f));
    // The last object's tween has run just 2 of its 16 frames, so it is still running when its
    // object goes.
    if (last) scene().Destroy(*last);
    Step(2);
    // A new tween mistaken for the equal one of a gone object would be dropped and never begin.
    ASSERT_EQ(Ears(next).FramesOf("Began").size(), 1u) << "round " << round;
    last = &next;
  }
  // With the two frames of its own round, the final object's tween gets 18 frames, more than the
  // 16 it needs.
  Step(16);
  EXPECT_EQ(Ears(*last).FramesOf("Done").size(), 1u);
  EXPECT_EQ(last->LocalScale(), (Vec3{2, 2, 2}));
}

TEST_F(TweenLifecycleTest, AGoneObjectsTweensLeaveTheObjectInItsPlaceAlone) {
  // The gone object's scale and position tweens are still running when the new
  // object takes its place; the new one's tween has the very same settings.
  SceneObject& doomed = scene().CreateObject("Doomed");
  tweens().ScaleTo(doomed, {3, 3, 3}, {.time = 1, .ease = Ease::Linear});
  tweens().MoveTo(doomed, {5, 5, 5}, {.time = 1, .ease = Ease::Linear});
  Step(4);
  // Taken while the object still exists, because the reference must not be used once the
  // destruction has gone through.
  const ObjectHandle gone = doomed.Handle();
  scene().Destroy(doomed);
  Step();
  SceneObject& heir = scene().CreateObject("Heir");
  // The test's precondition: if the new object were put elsewhere, the checks below would pass
  // without proving anything.
  ASSERT_EQ(heir.Handle().place, gone.place);
  tweens().ScaleTo(heir, {3, 3, 3}, {.time = 1, .ease = Ease::Linear});

  Step(8);

  EXPECT_EQ(heir.Position(), (Vec3{0, 0, 0}));
  // After 8 of 64 frames its own tween gives 1 + 2 * 8/64 = 1.25, while the gone object's, four
  // frames in before the destruction, would be further along.
  EXPECT_GT(heir.LocalScale().x, 1);  // its own tween runs: not taken for the gone one's
  EXPECT_LT(heir.LocalScale().x, 1.5f);
  Step(64);
  EXPECT_EQ(heir.LocalScale(), (Vec3{3, 3, 3}));
}

TEST_F(TweenLifecycleTest, ATweenMadeAfterEndedPathTweensWereClearedAwayMovesStraight) {
  // Path and target settings lie apart, in places used again once their tweens
  // are cleared away: what a later tween finds there must be its own.
  for (int i = 0; i < 100; ++i)
    tweens().MoveAlongPath(scene().CreateObject("Other"), {{0, 5, 0}, {1, 1, 1}}, {.time = 1.0f / 64});
  Step(2);
  // Lasts 32 frames, so 16 steps bring it halfway, to x = 1. A leftover path would show in y and
  // z, since the earlier ones pass through points where these are not 0.
  tweens().MoveTo(object, {2, 0, 0}, {.time = 0.5f, .ease = Ease::Linear, .completeTarget = &object});
  Step(16);
  EXPECT_FLOAT_EQ(object.Position().x, 1);
  EXPECT_EQ(object.Position().y, 0);  // straight, not along a path left behind
  EXPECT_EQ(object.Position().z, 0);
  Step(32);
  EXPECT_EQ(object.Position(), (Vec3{2, 0, 0}));
}

TEST_F(TweenLifecycleTest, TheRunningTweenIsFoundAfterEndedOnesAreClearedAway) {
  // Short tweens of other objects made first end in frame 1 and are cleared away,
  // which moves the long tween's record to the front; more tweens made afterwards
  // take the places it left.
  auto tweenOthers = [&](int count, float time) {
    // Each tween gets an object of its own, so none of them takes over another.
    for (int i = 0; i < count; ++i) tweens().ScaleTo(scene().CreateObject("Other"), {3, 3, 3}, {.time = time});
  };
  tweenOthers(200, 1.0f / 64);
  // Lasts 128 frames, so it is still running through all the checks until the takeover.
  tweens().ScaleTo(object, {2, 2, 2}, Told(2));
  Step(2);
  // These last 256 frames and outnumber the 200 that were cleared away. They are still running
  // when the test ends.
  tweenOthers(250, 4);
  Step(2);

  // Exactly the running one's settings: dropped, so it never begins again.
  tweens().ScaleTo(object, {2, 2, 2}, Told(2));
  Step(2);
  // Had the long tween not been recognised, the repeat, made after frame 4, would have begun in
  // frame 5.
  EXPECT_EQ(heard.FramesOf("Began"), std::vector<long>{1});

  // Other settings: it takes over, and the long one never completes.
  tweens().ScaleTo(object, {4, 4, 4}, Told(0.25f));
  Step(200);
  // The new tween is made after frame 6, begins in frame 7 and ends 16 frames after it was made,
  // in frame 22. The 200 steps go well past frame 128, where the long one would have completed.
  EXPECT_EQ(heard.FramesOf("Began"), (std::vector<long>{1, 7}));
  EXPECT_EQ(heard.FramesOf("Done"), std::vector<long>{22});
  EXPECT_EQ(object.LocalScale(), (Vec3{4, 4, 4}));
}

}  // namespace
}  // namespace kc
