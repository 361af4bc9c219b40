// Calmer motion: scale and position tweens put their object at its end the moment
// they begin and hold it there for their time, whatever their kind and ease, so
// nothing is seen growing, bouncing or flying; their messages keep their times,
// and value tweens (the fades) run as ever.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/scene_object.h"
#include "platform/tween/tweens.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

// Notes the frame of each message it hears.
class Heard : public Component {
  KC_COMPONENT(Heard)
 public:
  static void Describe(TypeBuilder<Heard>& t) {
    t.Message("Began", &Heard::Began);
    t.Message("Done", &Heard::Done);
    t.Message("Value", &Heard::Value);
  }
  void Began() { notes.push_back("began " + Frame()); }
  void Done() { notes.push_back("done " + Frame()); }
  void Value(float v) { values.push_back(v); }
  std::string Frame() const { return std::to_string(GetEngine().GetTime().frameCount); }
  std::vector<std::string> notes;
  std::vector<float> values;
};
KC_DEFINE_COMPONENT(Heard)

struct CalmCase {
  const char* name;
  std::function<void(Tweens&, SceneObject&, const TweenOptions&)> start;
  Vec3 endScale, endPosition;
};

class CalmMotionTest : public test::EngineTest, public ::testing::WithParamInterface<CalmCase> {
 protected:
  CalmMotionTest() : EngineTest(KC_TEST_FIXTURES "/assets", 1.0f / 64) {}
  // Runs the case's tween (a quarter second after an eighth's delay) and notes
  // the object's scale and position each frame.
  std::vector<std::string> Play(bool calm, std::vector<std::pair<Vec3, Vec3>>& seen) {
    engine().GetTweens().SetCalm(calm);
    SceneObject& object = scene().CreateObject(calm ? "calm" : "lively");
    object.SetPosition({1, 1, 0});
    Heard* heard = object.AddComponent<Heard>();
    TweenOptions options;
    options.time = 0.25f;
    options.delay = 0.125f;
    options.ease = Ease::OutBack;
    options.onStart = "Began";
    options.onComplete = "Done";
    GetParam().start(engine().GetTweens(), object, options);
    for (int frame = 0; frame < 30; ++frame) {
      Step();
      seen.emplace_back(object.LocalScale(), object.Position());
    }
    const std::vector<std::string> notes = heard->notes;
    scene().Destroy(object);
    Step();
    return notes;
  }
};

TEST_P(CalmMotionTest, PutsTheObjectAtItsEndWhenItBeginsAndKeepsTheMessagesTimes) {
  std::vector<std::pair<Vec3, Vec3>> lively, calm;
  const std::vector<std::string> livelyNotes = Play(false, lively);
  const std::size_t livelyBegun = engine().GetTweens().MovingTweensBegun();
  const std::vector<std::string> calmNotes = Play(true, calm);
  EXPECT_EQ(engine().GetTweens().MovingTweensBegun(), livelyBegun) << "a calm tween moves nothing";
  EXPECT_GT(livelyBegun, 0u);

  ASSERT_EQ(livelyNotes.size(), 2u);
  // The same frames, counted from each run's own first frame.
  const auto frameOf = [](const std::string& note) { return std::stol(note.substr(note.find(' ') + 1)); };
  EXPECT_EQ(frameOf(calmNotes.at(0)) - frameOf(livelyNotes.at(0)), 31);
  EXPECT_EQ(frameOf(calmNotes.at(1)) - frameOf(livelyNotes.at(1)), 31);

  // Lively, it passes through values between; calm, only the two ends are seen,
  // and from the frame it begins (the eighth frame) the end alone.
  bool livelyBetween = false;
  for (const auto& [scale, position] : lively)
    livelyBetween = livelyBetween || !(scale == GetParam().endScale && position == GetParam().endPosition);
  EXPECT_TRUE(livelyBetween);
  for (std::size_t frame = 8; frame < calm.size(); ++frame) {
    EXPECT_EQ(calm[frame].first, GetParam().endScale) << "frame " << frame;
    EXPECT_EQ(calm[frame].second, GetParam().endPosition) << "frame " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CalmMotionTest,
    ::testing::Values(
        CalmCase{"ScaleTo", [](Tweens& t, SceneObject& o, const TweenOptions& op) { t.ScaleTo(o, {2, 2, 1}, op); },
                 {2, 2, 1}, {1, 1, 0}},
        CalmCase{"ScaleFrom",
                 [](Tweens& t, SceneObject& o, const TweenOptions& op) { t.ScaleFrom(o, {0, 0, 1}, op); },
                 {1, 1, 1}, {1, 1, 0}},
        CalmCase{"MoveTo", [](Tweens& t, SceneObject& o, const TweenOptions& op) { t.MoveTo(o, {3, -2, 0}, op); },
                 {1, 1, 1}, {3, -2, 0}},
        CalmCase{"MoveOneAxis",
                 [](Tweens& t, SceneObject& o, const TweenOptions& op) { t.MoveTo(o, Axis::Y, 4, op); },
                 {1, 1, 1}, {1, 4, 0}},
        CalmCase{"MoveAlongPath",
                 [](Tweens& t, SceneObject& o, const TweenOptions& op) {
                   t.MoveAlongPath(o, {{2, 3, 0}, {0, 5, 0}}, op);
                 },
                 {1, 1, 1}, {0, 5, 0}}),
    test::CaseName{});

class CalmFadeTest : public test::EngineTest {
 protected:
  CalmFadeTest() : EngineTest(KC_TEST_FIXTURES "/assets", 1.0f / 64) {}
};

TEST_F(CalmFadeTest, ValueTweensRunThroughTheirValuesAsEver) {
  engine().GetTweens().SetCalm(true);
  SceneObject& fade = scene().CreateObject("fade");
  Heard* heard = fade.AddComponent<Heard>();
  TweenOptions options;
  options.time = 0.25f;
  options.ease = Ease::Linear;
  options.onUpdate = "Value";
  engine().GetTweens().ValueTo(fade, 0, 1, options);
  Step(20);
  ASSERT_GE(heard->values.size(), 15u);
  EXPECT_FLOAT_EQ(heard->values[7], 0.5f) << "half way after half the time";
  EXPECT_FLOAT_EQ(heard->values.back(), 1.0f);
}

}  // namespace
}  // namespace kc
