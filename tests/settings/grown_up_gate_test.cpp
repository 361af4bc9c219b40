// The grown-ups' gate, cloned from the real template: a hold of three seconds on real
// time, then a sum in words over four numbers. Random tapping, at any pace and with
// any hold shorter than three seconds, never gets through, and a child who holds on
// and knows digits gets through no more often than by luck.
#include "settings/scr_GrownUpGate.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_registry.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/text_label.h"
#include "settings/gate_question.h"
#include "settings/scr_SettingsPrompt.h"
#include "support/engine_fixture.h"
#include "ui/scr_button.h"

namespace {

using Kind = kc::PointerEvent::Kind;

// A sixty-fourth of a second is exact in binary, so three seconds are exactly 192 frames.
constexpr float kStep = 1.0f / 64;
constexpr int kHoldFrames = 192;
// The button takes a press as held from the frame after it began, and the gate, which
// ticks before its buttons, reads that a frame later.
constexpr int kPressLag = 2;

// Counts what the gate reports.
class GateWatcher : public kc::Component {
  KC_COMPONENT(GateWatcher)
 public:
  static void Describe(kc::TypeBuilder<GateWatcher>&) {}
  void Opened(scr_GrownUpGate&) { ++opened; }
  void Closed(scr_GrownUpGate&) { ++closed; }
  int opened = 0;
  int closed = 0;
};
KC_DEFINE_COMPONENT(GateWatcher)

TEST(GateQuestion, AsksASumInWordsOverNearbyTwoDigitNumbersWithTheAnswerAmongThem) {
  kc::SeededRandom random(7);
  std::set<int> answerSlots;
  std::set<int> answers;
  for (int draw = 0; draw < 300; ++draw) {
    const GateQuestion q = MakeGateQuestion(random, 4, 4);
    SCOPED_TRACE(q.Instruction());
    EXPECT_TRUE(q.first >= 2 && q.first <= 9 && q.second >= 2 && q.second <= 9);
    EXPECT_EQ(q.answer, q.first + q.second);
    EXPECT_GE(q.answer, 11) << "two digits, neither of them a number in the question";
    EXPECT_EQ(q.Instruction(), "What is " + NumberInWords(q.first) + " plus " + NumberInWords(q.second) + "?");
    EXPECT_EQ(q.Instruction().find_first_of("0123456789"), std::string::npos) << "no digit to match";
    ASSERT_EQ(q.numbers.size(), 4u);
    EXPECT_EQ(std::set<int>(q.numbers.begin(), q.numbers.end()).size(), 4u);
    EXPECT_EQ(q.slots, (std::vector<int>{0, 1, 2, 3})) << "every slot filled: no holes";
    for (int n : q.numbers) {
      EXPECT_TRUE(n >= 10 && n <= 20) << n;
      EXPECT_LE(std::abs(n - q.answer), 4) << n << ": the wrong numbers lie near the answer";
    }
    EXPECT_TRUE(std::is_sorted(q.numbers.begin(), q.numbers.end())) << "in reading order, smallest first";
    bool found = false;
    for (std::size_t i = 0; i < q.numbers.size(); ++i)
      if (q.numbers[i] == q.answer) {
        found = true;
        answerSlots.insert(q.slots[i]);
      }
    EXPECT_TRUE(found) << "answer " << q.answer;
    answers.insert(q.answer);
  }
  // Neither the place nor the number of the right answer can be learnt.
  EXPECT_EQ(answerSlots.size(), 4u);
  EXPECT_EQ(answers, (std::set<int>{11, 12, 13, 14, 15, 16, 17, 18}));
}

TEST(GateQuestion, RefusesImpossibleShapes) {
  kc::SeededRandom random(1);
  for (auto [choices, slots] : {std::pair{1, 6}, {10, 12}, {4, 3}})
    EXPECT_THROW(MakeGateQuestion(random, choices, slots), std::invalid_argument) << choices << " in " << slots;
}

class GrownUpGateTest : public kc::test::EngineTest {
 protected:
  GrownUpGateTest() : EngineTest(KC_ASSETS_DIR, kStep) {
    kc::RegisterGameComponents(engine().Registry());
    kc::SceneObject& cameraObject = scene().CreateObject("Main Camera");
    cameraObject.SetPosition({0, 0, -100});
    camera = cameraObject.AddComponent<kc::Camera>();
    watcher = scene().CreateObject("watcher").AddComponent<GateWatcher>();
    gateTemplate = engine().GetAssets().LoadTemplate("templates/settings/gate.json");
  }

  scr_GrownUpGate* OpenGate() {
    if (!gateTemplate) return nullptr;
    kc::SceneObject& made = scene().Instantiate(*gateTemplate, {0, 0, -99});
    auto* gate = made.GetComponent<scr_GrownUpGate>();
    if (gate) {
      gate->gateOpened.Subscribe(*watcher, &GateWatcher::Opened);
      gate->gateClosed.Subscribe(*watcher, &GateWatcher::Closed);
    }
    current = kc::Ref<scr_GrownUpGate>(gate);
    Step();  // the gate and its buttons take their parts
    return gate;
  }

  kc::Vec2 ScreenPointOf(const std::string& child) {
    const kc::SceneObject* object = current->GetObject().FindChild(child);
    return camera->WorldToScreen(object ? object->Position() : kc::Vec3{});
  }
  void Down(kc::Vec2 at) { engine().QueuePointerEvent({Kind::Down, at}); }
  void Up(kc::Vec2 at) { engine().QueuePointerEvent({Kind::Up, at}); }
  void Tap(kc::Vec2 at) {
    Down(at);
    Step();
    Up(at);
    Step();
  }
  // Holds the pad for `frames` frames and lets go.
  void HoldPad(int frames) {
    const kc::Vec2 pad = ScreenPointOf("btn_Hold");
    Down(pad);
    Step(frames);
    Up(pad);
    Step(kPressLag);
  }
  void TapNumber(int number) {
    scr_button* choice = current->ChoiceShowing(number);
    ASSERT_NE(choice, nullptr) << number;
    Tap(camera->WorldToScreen(choice->GetObject().Position()));
  }
  int WrongNumber() const {
    for (int n : current->Question().numbers)
      if (n != current->Question().answer) return n;
    return 0;
  }
  bool Shown(const std::string& child) {
    const kc::SceneObject* object = current->GetObject().FindChild(child);
    return object && object->ActiveInHierarchy();
  }

  kc::Camera* camera = nullptr;
  GateWatcher* watcher = nullptr;
  const kc::SceneObject* gateTemplate = nullptr;
  kc::Ref<scr_GrownUpGate> current;
};

TEST_F(GrownUpGateTest, ThreeSecondsHeldThenTheNamedNumberOpensIt) {
  scr_GrownUpGate* gate = OpenGate();
  ASSERT_NE(gate, nullptr);
  EXPECT_FALSE(Shown("Instruction"));
  EXPECT_FALSE(Shown("Choice0"));

  // The hold runs on real time: a slowed game does not lengthen it.
  engine().SetTimeScale(0.25f);
  const kc::Vec2 pad = ScreenPointOf("btn_Hold");
  Down(pad);
  Step(kHoldFrames + kPressLag - 1);
  EXPECT_EQ(gate->GetStage(), scr_GrownUpGate::Stage::Holding) << gate->HeldSeconds();
  const float barBeforeEnd = gate->GetObject().FindChild("HoldBar")->LocalScale().x;
  Step();
  ASSERT_EQ(gate->GetStage(), scr_GrownUpGate::Stage::Asking) << gate->HeldSeconds();
  EXPECT_GT(barBeforeEnd, 3.5f);  // the bar (3.6 wide) is nearly full just before the end
  Up(pad);
  Step();

  EXPECT_FALSE(Shown("btn_Hold"));
  EXPECT_TRUE(Shown("Instruction"));
  const auto* instruction = gate->GetObject().FindChild("Instruction")->GetComponent<kc::TextLabel>();
  EXPECT_EQ(instruction->Text(), gate->Question().Instruction());
  // Every choice shows its number, each in a place of its own.
  std::set<std::pair<float, float>> places;
  for (int n : gate->Question().numbers) {
    scr_button* choice = gate->ChoiceShowing(n);
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(choice->GetObject().ActiveInHierarchy());
    EXPECT_EQ(choice->GetObject().FindChild("Number")->GetComponent<kc::TextLabel>()->Text(), std::to_string(n));
    places.insert({choice->GetObject().Position().x, choice->GetObject().Position().y});
  }
  EXPECT_EQ(places.size(), 4u);
  // A whole two-by-two grid: two columns and two rows, nothing missing.
  std::set<float> columns, rows;
  for (auto [x, y] : places) {
    columns.insert(x);
    rows.insert(y);
  }
  EXPECT_EQ(columns.size(), 2u);
  EXPECT_EQ(rows.size(), 2u);

  TapNumber(gate->Question().answer);
  EXPECT_EQ(watcher->opened, 1);
  EXPECT_EQ(watcher->closed, 0);
  Step();
  EXPECT_FALSE(current) << "an opened gate gives way to what it guards";
}

// Content that lost parts: the gate says once which part it lacks, naming itself and
// the part, though it looks for the bar every frame of the hold, and still opens.
TEST_F(GrownUpGateTest, APartMissingOrWithoutItsButtonIsNamedOnceAndTheGateStillOpens) {
  ASSERT_NE(gateTemplate, nullptr);
  kc::SceneObject& made = scene().Instantiate(*gateTemplate, {0, 0, -99});
  made.FindChild("HoldBar")->SetName("Mislaid");
  made.FindChild("btn_Back")->SetName("MislaidBack");
  made.FindChild("HoldTrack")->SetName("btn_Back");  // a picture where the button should be
  auto* gate = made.GetComponent<scr_GrownUpGate>();
  gate->gateOpened.Subscribe(*watcher, &GateWatcher::Opened);
  current = kc::Ref<scr_GrownUpGate>(gate);
  Step();

  HoldPad(kHoldFrames + kPressLag);
  ASSERT_EQ(gate->GetStage(), scr_GrownUpGate::Stage::Asking);
  TapNumber(gate->Question().answer);
  EXPECT_EQ(watcher->opened, 1);

  const auto lines = [this](const std::string& text) {
    return std::count_if(logs.begin(), logs.end(), [&](const kc::LogLine& line) {
      return line.level == kc::LogLevel::Error && line.text == text;
    });
  };
  EXPECT_EQ(lines("\"GrownUpGate\" has no part \"HoldBar\""), 1);
  EXPECT_EQ(lines("\"GrownUpGate\" has no scr_button on \"btn_Back\""), 1);
}

TEST_F(GrownUpGateTest, AWrongNumberOrTheBackButtonClosesIt) {
  ASSERT_NE(OpenGate(), nullptr);
  HoldPad(kHoldFrames + kPressLag);
  ASSERT_EQ(current->GetStage(), scr_GrownUpGate::Stage::Asking);
  TapNumber(WrongNumber());
  EXPECT_EQ(watcher->opened, 0);
  EXPECT_EQ(watcher->closed, 1);
  Step();
  EXPECT_FALSE(current);

  ASSERT_NE(OpenGate(), nullptr);
  Tap(ScreenPointOf("btn_Back"));
  EXPECT_EQ(watcher->closed, 2);
  EXPECT_EQ(watcher->opened, 0);
}

TEST_F(GrownUpGateTest, LettingGoOrSlidingOffBeforeThreeSecondsStartsTheHoldAgain) {
  scr_GrownUpGate* gate = OpenGate();
  ASSERT_NE(gate, nullptr);
  const kc::Vec2 pad = ScreenPointOf("btn_Hold");

  HoldPad(kHoldFrames - 1);
  EXPECT_EQ(gate->HeldSeconds(), 0.0f);
  EXPECT_EQ(gate->GetObject().FindChild("HoldBar")->LocalScale().x, 0.0f) << "the bar empties";
  // Two holds that together pass three seconds do not add up.
  HoldPad(20);
  EXPECT_EQ(gate->GetStage(), scr_GrownUpGate::Stage::Holding);

  // Sliding off the pad while still pressing counts as letting go.
  Down(pad);
  Step(kHoldFrames - 10);
  engine().QueuePointerEvent({Kind::Move, ScreenPointOf("Heading")});
  Step(kPressLag);
  engine().QueuePointerEvent({Kind::Move, pad});
  Step(20);
  EXPECT_EQ(gate->GetStage(), scr_GrownUpGate::Stage::Holding);
  EXPECT_LT(gate->HeldSeconds(), 1.0f);
  Up(pad);
  Step();
}

TEST_F(GrownUpGateTest, ThousandsOfRandomTapsAndShortHoldsNeverOpenIt) {
  const kc::Vec2 size{static_cast<float>(engine().GetScreen().width), static_cast<float>(engine().GetScreen().height)};
  float longestHold = 0;
  int taps = 0;
  for (std::uint64_t seed = 1; seed <= 4; ++seed) {
    kc::SeededRandom random(seed);
    ASSERT_NE(OpenGate(), nullptr);
    for (int tap = 0; tap < 600; ++tap, ++taps) {
      if (!current) {
        ASSERT_NE(OpenGate(), nullptr);
      }
      // Half the taps go for the pad, where a child's eye goes; the rest anywhere.
      const kc::Vec2 pad = ScreenPointOf("btn_Hold");
      const kc::Vec2 at = random.Range(0, 2) == 0
                              ? kc::Vec2{pad.x + random.Range(-150.0f, 150.0f), pad.y + random.Range(-150.0f, 150.0f)}
                              : kc::Vec2{random.Range(0.0f, size.x), random.Range(0.0f, size.y)};
      // Any pace: often a flurry inside one frame, mostly short presses, some long ones.
      const int pace = random.Range(0, 10);
      const int downFrames = pace < 2 ? 0 : pace < 8 ? random.Range(1, 20) : random.Range(20, kHoldFrames);
      Down(at);
      if (downFrames > 0) Step(downFrames);
      if (current) longestHold = std::max(longestHold, current->HeldSeconds());
      Up(at);
      Step(random.Range(0, 3) == 0 ? 0 : random.Range(1, 12));
      ASSERT_EQ(watcher->opened, 0) << "seed " << seed << ", tap " << tap;
    }
    Step();
    if (current) scene().Destroy(current->GetObject());
    Step();
  }
  EXPECT_EQ(taps, 2400);
  // The taps did reach the pad and held it for a good while.
  EXPECT_GT(longestHold, 2.0f);
}

// A five- or six-year-old who holds on for the three seconds and knows digits, but
// cannot read the words or add: taps the number written in the question if there is
// one, otherwise any of the four.
TEST_F(GrownUpGateTest, AChildWhoReadsDigitsGetsThroughNoMoreOftenThanByLuck) {
  kc::SeededRandom child(11);
  constexpr int kTries = 80;
  int opened = 0, digitsSeen = 0;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    ASSERT_NE(OpenGate(), nullptr);
    HoldPad(kHoldFrames + kPressLag);
    ASSERT_EQ(current->GetStage(), scr_GrownUpGate::Stage::Asking);
    const std::string instruction =
        current->GetObject().FindChild("Instruction")->GetComponent<kc::TextLabel>()->Text();
    std::vector<int> written;
    for (std::size_t i = 0; i < instruction.size(); ++i)
      if (std::isdigit(static_cast<unsigned char>(instruction[i])) &&
          (i == 0 || !std::isdigit(static_cast<unsigned char>(instruction[i - 1]))))
        written.push_back(std::atoi(instruction.c_str() + i));
    digitsSeen += !written.empty();
    int pick = 0;
    for (int n : written)
      if (current->ChoiceShowing(n)) pick = n;
    if (!pick) pick = current->Question().numbers[static_cast<std::size_t>(child.Range(0, 4))];
    const int before = watcher->opened;
    TapNumber(pick);
    ASSERT_EQ(watcher->opened + watcher->closed, attempt + 1) << "every try ends the gate";
    opened += watcher->opened - before;
    Step();
  }
  EXPECT_EQ(digitsSeen, 0) << "the question shows no digit to match";
  // One in four by luck (20 of 80 expected); knowing the digits would open it every time.
  EXPECT_LT(opened, kTries / 2);
}

TEST_F(GrownUpGateTest, TheOverlaysGrownUpsButtonOpensOneGateInFrontOfIt) {
  const kc::SceneObject* overlayTemplate = engine().GetAssets().LoadTemplate("templates/settings/overlay.json");
  ASSERT_NE(overlayTemplate, nullptr);
  kc::SceneObject& made = scene().Instantiate(*overlayTemplate, {0, 2, -98});
  auto* overlay = made.GetComponent<scr_SettingsPrompt>();
  ASSERT_NE(overlay, nullptr);
  overlay->Initialize();
  overlay->StartTransitionOn();
  ASSERT_TRUE(overlay->btnGrownUps);
  // The shipped overlay keeps its button hidden until the corner behind the gate
  // is there to open.
  overlay->btnGrownUps->GetObject().SetActive(true);
  StepSeconds(1);
  ASSERT_FALSE(overlay->IsTransitioning());

  const kc::Vec2 button = camera->WorldToScreen(overlay->btnGrownUps->GetObject().Position());
  Tap(button);
  ASSERT_TRUE(overlay->currentGate);
  const scr_GrownUpGate* gate = overlay->currentGate.Get();
  EXPECT_EQ(gate->GetStage(), scr_GrownUpGate::Stage::Holding);
  // The gate lies over the button, so a second tap reaches the gate, not the overlay.
  Tap(button);
  EXPECT_EQ(overlay->currentGate.Get(), gate);
  int gates = 0;
  for (const kc::SceneObject* root : scene().Roots()) gates += root->GetComponent<scr_GrownUpGate>() != nullptr;
  EXPECT_EQ(gates, 1);
}

}  // namespace
