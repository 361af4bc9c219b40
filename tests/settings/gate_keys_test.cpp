// The grown-ups' gate reached without pointing: keys and switches press its
// controls as taps do, so a grown-up holds a key on the pad for three seconds and
// then picks the number asked for, while a child pressing keys and switches at
// random, at any pace and with any hold shorter than three seconds, never gets through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_registry.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "settings/scr_GrownUpGate.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"
#include "ui/scr_button.h"

namespace {

// A sixty-fourth of a second is exact in binary, so three seconds are 192 frames.
constexpr float kStep = 1.0f / 64;
constexpr int kHoldFrames = 192;

class GateCounter : public kc::Component {
  KC_COMPONENT(GateCounter)
 public:
  static void Describe(kc::TypeBuilder<GateCounter>&) {}
  void Opened(scr_GrownUpGate&) { ++opened; }
  void Closed(scr_GrownUpGate&) { ++closed; }
  int opened = 0;
  int closed = 0;
};
KC_DEFINE_COMPONENT(GateCounter)

class GateKeysTest : public kc::test::EngineTest {
 protected:
  GateKeysTest() : EngineTest(KC_ASSETS_DIR, kStep) {
    kc::RegisterGameComponents(engine().Registry());
    kc::SceneObject& cameraObject = scene().CreateObject("Main Camera");
    cameraObject.SetPosition({0, 0, -100});
    cameraObject.AddComponent<kc::Camera>();
    counter = scene().CreateObject("counter").AddComponent<GateCounter>();
    gateTemplate = engine().GetAssets().LoadTemplate("templates/settings/gate.json");
  }

  scr_GrownUpGate* OpenGate() {
    if (!gateTemplate) return nullptr;
    auto* gate = scene().Instantiate(*gateTemplate, {0, 0, -99}).GetComponent<scr_GrownUpGate>();
    if (gate) {
      gate->gateOpened.Subscribe(*counter, &GateCounter::Opened);
      gate->gateClosed.Subscribe(*counter, &GateCounter::Closed);
    }
    current = kc::Ref<scr_GrownUpGate>(gate);
    Step();
    return gate;
  }
  void Press(const std::string& key, int heldFrames = 1) {
    engine().QueueKeyEvent({key, true});
    Step(heldFrames);
    engine().QueueKeyEvent({key, false});
    Step();
  }
  // Tabs until `object` has the focus; false if it never does.
  bool TabTo(const kc::SceneObject& object) {
    for (int i = 0; i < 12 && engine().GetFocus().Focused() != &object; ++i) Press("Tab");
    return engine().GetFocus().Focused() == &object;
  }

  GateCounter* counter = nullptr;
  const kc::SceneObject* gateTemplate = nullptr;
  kc::Ref<scr_GrownUpGate> current;
};

TEST_F(GateKeysTest, AKeyHeldOnThePadForThreeSecondsThenTheNamedNumberOpensIt) {
  scr_GrownUpGate* gate = OpenGate();
  ASSERT_NE(gate, nullptr);
  const kc::SceneObject* pad = gate->GetObject().FindChild("btn_Hold");
  ASSERT_TRUE(TabTo(*pad));

  // Let go a little early: the hold starts again.
  Press("Enter", kHoldFrames - 8);
  Step();  // the gate ticks before its buttons: it sees the release a frame later
  EXPECT_EQ(gate->GetStage(), scr_GrownUpGate::Stage::Holding);
  EXPECT_EQ(gate->HeldSeconds(), 0.0f);

  Press("Space", kHoldFrames + 4);
  ASSERT_EQ(gate->GetStage(), scr_GrownUpGate::Stage::Asking) << gate->HeldSeconds();
  scr_button* right = gate->ChoiceShowing(gate->Question().answer);
  ASSERT_NE(right, nullptr);
  ASSERT_TRUE(TabTo(right->GetObject()));
  EXPECT_EQ(counter->opened, 0) << "moving the focus presses nothing";
  Press("Enter");
  EXPECT_EQ(counter->opened, 1);
}

TEST_F(GateKeysTest, EscapeClosesItFromEitherStage) {
  for (bool asking : {false, true}) {
    scr_GrownUpGate* gate = OpenGate();
    ASSERT_NE(gate, nullptr);
    if (asking) {
      ASSERT_TRUE(TabTo(*gate->GetObject().FindChild("btn_Hold")));
      Press("Enter", kHoldFrames + 4);
      ASSERT_EQ(gate->GetStage(), scr_GrownUpGate::Stage::Asking);
    }
    const int closed = counter->closed;
    Press("Escape");
    EXPECT_EQ(counter->closed, closed + 1) << (asking ? "asking" : "holding");
    Step();
    EXPECT_FALSE(current) << "a closed gate goes";
  }
  EXPECT_EQ(counter->opened, 0);
}

struct RandomWay {
  const char* name;
  kc::AccessMode mode;
};

class GateRandomKeysTest : public GateKeysTest, public ::testing::WithParamInterface<RandomWay> {};

TEST_P(GateRandomKeysTest, TwoThousandRandomKeyAndSwitchPressesNeverOpenIt) {
  kc::AccessOptions options;
  options.mode = GetParam().mode;
  options.scanSeconds = 1;
  engine().GetFocus().SetOptions(options);
  // Everything a child's hands find: the moving and pressing keys, the switches,
  // the number keys, a gamepad's buttons.
  const std::vector<std::string> keys{"Tab",  "Up",     "Down",        "Left",          "Right",
                                      "Enter", "Space", "Escape",      "1",             "2",
                                      "3",     "4",     "pad:a",       "pad:b",         "pad:dpup",
                                      "pad:dpdown", "pad:dpleft", "pad:dpright", "Shift", "F"};
  float longestHold = 0;
  int asked = 0;
  kc::SeededRandom random(11);
  ASSERT_NE(OpenGate(), nullptr);
  for (int press = 0; press < 2000; ++press) {
    if (!current) {
      ASSERT_NE(OpenGate(), nullptr);
    }
    const std::string& key = keys[static_cast<std::size_t>(random.Range(0, static_cast<int>(keys.size())))];
    // Any pace: flurries a frame apart, short presses, some long ones short of the hold.
    const int pace = random.Range(0, 10);
    const int downFrames = pace < 3 ? 1 : pace < 8 ? random.Range(1, 20) : random.Range(20, kHoldFrames);
    engine().QueueKeyEvent({key, true});
    Step(downFrames);
    if (current) {
      longestHold = std::max(longestHold, current->HeldSeconds());
      if (current->GetStage() == scr_GrownUpGate::Stage::Asking) ++asked;
    }
    engine().QueueKeyEvent({key, false});
    Step(random.Range(0, 3) == 0 ? 1 : random.Range(1, 90));
    ASSERT_EQ(counter->opened, 0) << "press " << press << " (" << key << ")";
  }
  EXPECT_EQ(asked, 0);
  // The presses did reach the pad and held it for a good while.
  EXPECT_GT(longestHold, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Ways, GateRandomKeysTest,
                         ::testing::Values(RandomWay{"Keys", kc::AccessMode::Keys},
                                           RandomWay{"OneSwitchScanning", kc::AccessMode::OneSwitch},
                                           RandomWay{"TwoSwitches", kc::AccessMode::TwoSwitches}),
                         kc::test::CaseName{});

}  // namespace
