/*
 * Checks how press, move and release events become the flags and position a pointer shows for one
 * frame. The fold tests call BeginFrame directly and carry over the events it leaves behind; the
 * engine tests queue events on the engine and let a component record the pointer at each tick. In
 * both, a press and a release that arrive together are spread over two frames, so neither is lost.
 */
#include "platform/input/pointer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/core/component_type.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

using Kind = PointerEvent::Kind;

// A copy of the pointer's answers at one moment, needed because the next frame changes them.
struct PointerState {
  bool wentDown, wentUp, isDown;
  Vec2 position;
};

// Filled by position, so the calls must keep the order of the struct's members. Swapping two of
// the flags would still compile.
PointerState StateOf(const Pointer& p) { return {p.WentDown(), p.WentUp(), p.IsDown(), p.Position()}; }

void ExpectState(const Pointer& p, const PointerState& expected) {
  EXPECT_EQ(p.WentDown(), expected.wentDown);
  EXPECT_EQ(p.WentUp(), expected.wentUp);
  EXPECT_EQ(p.IsDown(), expected.isDown);
  EXPECT_EQ(p.Position(), expected.position);
}

// An empty inner list is a frame without new events, though it may still apply events left over
// from the frame before.
struct FoldCase {
  const char* name;
  std::vector<std::vector<PointerEvent>> frames;  // events of each frame, in order
  PointerState afterLastFrame;
};

class PointerFoldTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(PointerFoldTest, FoldsEachFramesEventsIntoFlags) {
  Pointer pointer;
  std::vector<PointerEvent> pending;  // what a frame leaves for the next, as the engine keeps it
  for (const auto& frame : GetParam().frames) {
    // New events go behind the leftovers, which keeps them in order of arrival. For a press at (5,
    // 6) and a release at (7, 8) in one frame, the first call applies the press and leaves the
    // release, and the next call applies it with nothing new added.
    pending.insert(pending.end(), frame.begin(), frame.end());
    pointer.BeginFrame(pending);
  }
  ExpectState(pointer, GetParam().afterLastFrame);
}

// The position waits along with a put-off event: it stays at (5, 6) until the release is applied.
// Events that change no state, such as a release without a press or a second press, still move the
// position but raise no flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointerFoldTest,
    ::testing::Values(
        FoldCase{"NothingYet", {{}}, {false, false, false, {0, 0}}},
        FoldCase{"PressWentDown", {{{Kind::Down, {10, 20}}}}, {true, false, true, {10, 20}}},
        FoldCase{"HeldIsDownWithoutFlags", {{{Kind::Down, {10, 20}}}, {}}, {false, false, true, {10, 20}}},
        FoldCase{"ReleaseWentUp", {{{Kind::Down, {10, 20}}}, {}, {{Kind::Up, {12, 22}}}},
                 {false, true, false, {12, 22}}},
        FoldCase{"FlagsLastOneFrame", {{{Kind::Down, {1, 1}}}, {{Kind::Up, {1, 1}}}, {}},
                 {false, false, false, {1, 1}}},
        FoldCase{"PressAndReleaseInOneFramePressesFirst", {{{Kind::Down, {5, 6}}, {Kind::Up, {7, 8}}}},
                 {true, false, true, {5, 6}}},
        FoldCase{"PressAndReleaseInOneFrameReleasesNext", {{{Kind::Down, {5, 6}}, {Kind::Up, {7, 8}}}, {}},
                 {false, true, false, {7, 8}}},
        FoldCase{"ReleaseAndPressAgainInOneFrameReleasesFirst",
                 {{{Kind::Down, {1, 1}}}, {{Kind::Up, {2, 2}}, {Kind::Down, {3, 3}}}},
                 {false, true, false, {2, 2}}},
        FoldCase{"ReleaseAndPressAgainInOneFramePressesNext",
                 {{{Kind::Down, {1, 1}}}, {{Kind::Up, {2, 2}}, {Kind::Down, {3, 3}}}, {}},
                 {true, false, true, {3, 3}}},
        FoldCase{"MovesOnlyMoveThePosition", {{{Kind::Move, {3, 4}}, {Kind::Move, {30, 40}}}},
                 {false, false, false, {30, 40}}},
        FoldCase{"DragWhileDown", {{{Kind::Down, {0, 0}}}, {{Kind::Move, {50, 60}}}},
                 {false, false, true, {50, 60}}},
        FoldCase{"ReleaseWithoutPressIsNoWentUp", {{{Kind::Up, {9, 9}}}}, {false, false, false, {9, 9}}},
        FoldCase{"SecondPressWhileDownIsNoWentDown", {{{Kind::Down, {1, 1}}}, {{Kind::Down, {2, 2}}}},
                 {false, false, true, {2, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Records what the pointer said during each frame tick.
class PointerWatcher : public Component {
  KC_COMPONENT(PointerWatcher)
 public:
  static void Describe(TypeBuilder<PointerWatcher>&) {}
  // The state is recorded before the event is queued, so each entry shows what the frame began
  // with. The reset makes sure the event is queued in one tick only.
  void Update() override {
    seen.push_back(StateOf(GetEngine().GetPointer()));
    if (queueDuringTick) {
      GetEngine().QueuePointerEvent(*queueDuringTick);
      queueDuringTick.reset();
    }
  }
  std::vector<PointerState> seen;
  std::optional<PointerEvent> queueDuringTick;
};
KC_DEFINE_COMPONENT(PointerWatcher)

class EnginePointerTest : public test::EngineTest {
 protected:
  // Made on first use, so a test calls it before its first Step to have seen[0] stand for the
  // first frame.
  PointerWatcher& Watcher() {
    if (!watcher_) watcher_ = scene().CreateObject("Watcher").AddComponent<PointerWatcher>();
    return *watcher_;
  }

 private:
  PointerWatcher* watcher_ = nullptr;
};

TEST_F(EnginePointerTest, QueuedEventsApplyAtTheNextFramesPointerPhase) {
  PointerWatcher& watcher = Watcher();
  Step();
  engine().QueuePointerEvent({Kind::Down, {100, 200}});
  EXPECT_FALSE(engine().GetPointer().IsDown()) << "applied before the frame";
  Step();
  engine().QueuePointerEvent({Kind::Move, {110, 210}});
  // The move and the release fit in one frame, so seen[2] has the release's position and (110,
  // 210) is not seen by the watcher. The last of the four frames shows the flag cleared.
  engine().QueuePointerEvent({Kind::Up, {120, 220}});
  Step(2);

  ASSERT_EQ(watcher.seen.size(), 4u);
  EXPECT_FALSE(watcher.seen[0].isDown);
  EXPECT_TRUE(watcher.seen[1].wentDown);
  EXPECT_EQ(watcher.seen[1].position, (Vec2{100, 200}));
  EXPECT_FALSE(watcher.seen[2].wentDown);
  EXPECT_TRUE(watcher.seen[2].wentUp);
  EXPECT_EQ(watcher.seen[2].position, (Vec2{120, 220}));
  EXPECT_FALSE(watcher.seen[3].wentUp);
}

TEST_F(EnginePointerTest, ATapWithinOneFrameGoesDownThenUpInTheNext) {
  PointerWatcher& watcher = Watcher();
  engine().QueuePointerEvent({Kind::Down, {5, 5}});
  engine().QueuePointerEvent({Kind::Up, {5, 5}});
  Step(2);
  ASSERT_EQ(watcher.seen.size(), 2u);
  EXPECT_TRUE(watcher.seen[0].wentDown);
  EXPECT_FALSE(watcher.seen[0].wentUp);
  // Still down in the first frame although the release is already queued, so code that looks once
  // a frame does not miss the tap.
  EXPECT_TRUE(watcher.seen[0].isDown);
  EXPECT_FALSE(watcher.seen[1].wentDown);
  EXPECT_TRUE(watcher.seen[1].wentUp);
  EXPECT_FALSE(watcher.seen[1].isDown);
}

TEST_F(EnginePointerTest, AnEventQueuedDuringAFrameWaitsForTheNextOne) {
  PointerWatcher& watcher = Watcher();
  // The watcher queues this from its Update, when the frame's pointer events have already been
  // applied, so the press shows only after the second Step.
  watcher.queueDuringTick = PointerEvent{Kind::Down, {7, 8}};
  Step();
  EXPECT_FALSE(engine().GetPointer().WentDown());
  Step();
  EXPECT_TRUE(engine().GetPointer().WentDown());
  EXPECT_EQ(engine().GetPointer().Position(), (Vec2{7, 8}));
  Step();
  EXPECT_FALSE(engine().GetPointer().WentDown()) << "an event is applied once";
  EXPECT_TRUE(engine().GetPointer().IsDown());
}

}  // namespace
}  // namespace kc
