/*
 * Checks when and where the wind effect makes streaks: one on the first frame, then one per
 * interval from two templates in turn, each at a random offset and gone after five seconds. The
 * fixture replaces the engine's random source with a scripted one, so offsets must be queued, x
 * before y, ahead of the frames that use them. Run steps frame by frame and notes clones in a
 * list, from which the tests read frames, names and positions.
 */
#include "decor/scr_windEffect.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "support/engine_fixture.h"
#include "support/scripted_random.h"

namespace {

// 1/64 s is exact in binary, so the effect's sums of frame steps land exactly on
// 2 s: a streak waits 128 frames (exactly the interval, not over it) plus one.
constexpr float kStep = 1.0f / 64;
constexpr long kFramesBetweenStreaks = 129;
constexpr long kStreakLifeFrames = 5 * 64;

// The effect stands under a parent, so its world position differs from its local one.
const kc::Vec3 kParentPosition{10, 20, 30};
const kc::Vec3 kLocalPosition{-4, 1.5f, -7};
// Parent plus local position: 10 - 4, 20 + 1.5 and 30 - 7.
const kc::Vec3 kWorldPosition{6, 21.5f, 23};

// Name and position are copied when the streak is first seen, because the object itself is gone by
// the time most checks read them.
struct SeenStreak {
  kc::Ref<kc::SceneObject> object;
  std::string name;
  long madeInFrame = 0;
  kc::Vec3 position;
  long goneInFrame = 0;  // 0 while it lives
};

class WindEffectTest : public kc::test::EngineTest {
 protected:
  WindEffectTest() : EngineTest(KC_TEST_FIXTURES "/assets", kStep) {
    auto source = std::make_unique<kc::ScriptedRandom>();
    // The engine takes ownership in the next line; this plain pointer stays behind so that tests
    // can queue values and read the draws.
    random = source.get();
    engine().SetRandomSource(std::move(source));
    streakA = &scene().CreateTemplateObject("StreakA", nullptr);
    streakB = &scene().CreateTemplateObject("StreakB", nullptr);
    kc::SceneObject& parent = scene().CreateObject("Sky");
    parent.SetPosition(kParentPosition);
    kc::SceneObject& object = scene().CreateObject("Wind");
    object.SetParent(&parent, false);
    object.SetLocalPosition(kLocalPosition);
    wind = object.AddComponent<scr_windEffect>();
    wind->windStreak = kc::Ref<kc::SceneObject>(streakA);
    wind->windStreak2 = kc::Ref<kc::SceneObject>(streakB);
  }

  // Offsets for the next `count` streaks, spread over the draws' ranges.
  void QueueOffsets(int count) {
    // The x values stay within -12..2 and the y values within -5..5. After five streaks the list
    // starts over.
    const std::pair<float, float> offsets[] = {{-12, -5}, {2, 5}, {-5.5f, 0.25f}, {0, -3}, {1.75f, 4.5f}};
    for (int i = 0; i < count; ++i) {
      const auto& [dx, dy] = offsets[i % 5];
      random->QueueFloat(dx);
      random->QueueFloat(dy);
    }
  }

  // Runs frames, noting every streak clone as it appears and the frame it goes in.
  void Run(long frames) {
    for (long i = 0; i < frames; ++i) {
      Step();
      const long frame = engine().GetTime().frameCount;
      // An emptied reference marks the end of a streak. Frames count from 1 here, so 0 is free to
      // mean still alive, and the test for it keeps the first frame noted from being overwritten.
      for (SeenStreak& s : seen)
        if (!s.goneInFrame && !s.object) s.goneInFrame = frame;
      int live = 0;
      for (kc::SceneObject* root : scene().Roots()) {
        // Clones are recognised by their template's name among the scene's roots; the templates
        // themselves do not appear there.
        if (root->Name() != "StreakA" && root->Name() != "StreakB") continue;
        ++live;
        const kc::Ref<kc::SceneObject> ref(root);
        const bool known = std::any_of(seen.begin(), seen.end(), [&](const SeenStreak& s) { return s.object == ref; });
        if (!known) seen.push_back({ref, root->Name(), frame, root->Position()});
      }
      mostAlive = std::max(mostAlive, live);
    }
  }

  std::vector<long> MadeInFrames() const {
    std::vector<long> frames;
    for (const SeenStreak& s : seen) frames.push_back(s.madeInFrame);
    return frames;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const SeenStreak& s : seen) names.push_back(s.name);
    return names;
  }

  kc::ScriptedRandom* random = nullptr;
  kc::SceneObject* streakA = nullptr;
  kc::SceneObject* streakB = nullptr;
  scr_windEffect* wind = nullptr;
  std::vector<SeenStreak> seen;
  int mostAlive = 0;
};

TEST_F(WindEffectTest, FirstStreakComesOnTheFirstFrameThenOneALittleOverEveryTwoSecondsAlternatingKinds) {
  QueueOffsets(5);
  // 517 frames, so the fifth streak, due in frame 1 + 4 * 129, comes in the very last one.
  Run(4 * kFramesBetweenStreaks + 1);

  const long k = kFramesBetweenStreaks;
  EXPECT_EQ(MadeInFrames(), (std::vector<long>{1, 1 + k, 1 + 2 * k, 1 + 3 * k, 1 + 4 * k}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"StreakA", "StreakB", "StreakA", "StreakB", "StreakA"}));
}

TEST_F(WindEffectTest, EveryStreakGoesFiveSecondsAfterItCameAndNoMoreThanThreeLiveAtOnce) {
  QueueOffsets(12);
  Run(20 * 64);

  ASSERT_GE(seen.size(), 9u);
  for (const SeenStreak& s : seen) {
    // The run ends at frame 1280. The streak of frame 904 is due to go at 1224 and is checked;
    // those of 1033 and 1162 outlast the run and are passed over.
    if (s.madeInFrame + kStreakLifeFrames > engine().GetTime().frameCount) continue;  // still due to go
    EXPECT_EQ(s.goneInFrame - s.madeInFrame, kStreakLifeFrames) << s.name << " made in frame " << s.madeInFrame;
  }
  // A streak lives 320 frames and a new one comes every 129, so those made 0, 129 and 258 frames
  // after a given one overlap with it, while the next, at 387, comes too late.
  EXPECT_EQ(mostAlive, 3);
}

struct Offset {
  const char* name;
  float dx, dy;
};
void PrintTo(const Offset& o, std::ostream* os) { *os << o.name; }

class WindEffectOffsetTest : public WindEffectTest, public ::testing::WithParamInterface<Offset> {};

TEST_P(WindEffectOffsetTest, StreakStandsAtTheDrawnOffsetFromTheEffectsWorldPositionAtDepth18) {
  const Offset& offset = GetParam();
  random->QueueFloat(offset.dx);
  random->QueueFloat(offset.dy);
  Run(1);

  ASSERT_EQ(seen.size(), 1u);
  // For the lowest ends this is 6 - 12 = -6 and 21.5 - 5 = 16.5. The depth is 18 whatever the
  // effect's own z of 23. The numbers are exact in binary, so plain equality works.
  EXPECT_EQ(seen[0].position, (kc::Vec3{kWorldPosition.x + offset.dx, kWorldPosition.y + offset.dy, 18}));
  EXPECT_EQ(random->floatDraws, (std::vector<std::pair<float, float>>{{-12, 2}, {-5, 5}}));
  // The streak is a root of the scene, although the effect that made it stands under a parent.
  EXPECT_EQ(seen[0].object->Parent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(DrawRanges, WindEffectOffsetTest,
                         ::testing::Values(Offset{"LowestEnds", -12, -5}, Offset{"HighestEnds", 2, 5},
                                           Offset{"LeftTop", -12, 5}, Offset{"RightBottom", 2, -5},
                                           Offset{"Inside", -3.25f, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindEffectTest, SwitchedOffMakesNoStreaksButLetsTheMadeOnesLiveOutTheirTime) {
  QueueOffsets(1);
  Run(1);
  wind->SetActive(false);
  // 387 frames: longer than the 320 a streak lives, and long enough for further streaks to have
  // come if the effect were still on.
  Run(3 * kFramesBetweenStreaks);

  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].goneInFrame, 1 + kStreakLifeFrames);
  // Both draws belong to the one streak, so the effect draws nothing while it is off.
  EXPECT_EQ(random->floatDraws.size(), 2u);
}

TEST_F(WindEffectTest, SwitchedOnAgainTheNextStreakComesAFullIntervalLaterAndContinuesTheAlternation) {
  QueueOffsets(2);
  Run(1);
  Run(100);  // most of an interval has gone by when it is switched off
  wind->SetActive(false);
  Run(50);
  wind->SetActive(true);
  // This is frame 151, so the next streak is due in frame 280. The 100 frames waited before the
  // switch-off do not count towards it.
  const long switchedOnAfter = engine().GetTime().frameCount;
  Run(kFramesBetweenStreaks);

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].madeInFrame, switchedOnAfter + kFramesBetweenStreaks);
  EXPECT_EQ(seen[1].name, "StreakB");
}

TEST_F(WindEffectTest, SwitchingOnWhileOnLeavesTheTimerRunning) {
  QueueOffsets(2);
  wind->SetActive(true);  // before the first frame: the first streak still comes on it
  Run(64);
  wind->SetActive(true);
  // 64 frames have run and 66 follow, ending on frame 130, exactly where the second streak is due
  // if the timer was not restarted.
  Run(kFramesBetweenStreaks - 63);

  EXPECT_EQ(MadeInFrames(), (std::vector<long>{1, 1 + kFramesBetweenStreaks}));
}

TEST_F(WindEffectTest, OffAndOnBeforeTheFirstFrameDelaysTheFirstStreakByAnInterval) {
  QueueOffsets(1);
  wind->SetActive(false);
  wind->SetActive(true);
  // The wait starts from zero before frame 1, so the streak comes in frame 129, not in 130 as a
  // second streak would. It is still the first kind, since no turn has been used.
  Run(kFramesBetweenStreaks);

  EXPECT_EQ(MadeInFrames(), (std::vector<long>{kFramesBetweenStreaks}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"StreakA"}));
}

TEST_F(WindEffectTest, AMissingTemplateOnlySkipsItsTurn) {
  wind->windStreak2 = nullptr;
  // Three pairs are enough whether or not the skipped turn draws an offset.
  QueueOffsets(3);
  Run(2 * kFramesBetweenStreaks + 1);

  // The turn in frame 130 passes without a clone, and the first kind returns on schedule in frame
  // 259 instead of moving up to fill the gap.
  EXPECT_EQ(MadeInFrames(), (std::vector<long>{1, 1 + 2 * kFramesBetweenStreaks}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"StreakA", "StreakA"}));
  EXPECT_TRUE(logs.empty());
}

}  // namespace
