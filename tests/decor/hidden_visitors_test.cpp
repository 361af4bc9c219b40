#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "decor/scr_HiddenRedWumble.h"
#include "decor/scr_HiddenShip.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/tween/tweens.h"
#include "screens/menu_screen_id.h"
#include "screens/scr_FiniteStateMachine.h"
#include "screens/scr_FsmBaseState.h"
#include "support/engine_fixture.h"
#include "support/scripted_random.h"

namespace {

using Draws = std::vector<std::pair<int, int>>;
using RealDraws = std::vector<std::pair<float, float>>;

// A screen that stays until it is exited and then leaves at once, as the category
// and game screens do.
class StayingScreen : public scr_FsmBaseState {
  KC_COMPONENT(StayingScreen)
 public:
  static void Describe(kc::TypeBuilder<StayingScreen>& t) { t.Inherit<scr_FsmBaseState>(); }
  void Exit() override { GetEngine().GetScene().Destroy(GetObject()); }
};
KC_DEFINE_COMPONENT(StayingScreen)

// A menu with the three screens and scripted random draws. Frames are a quarter
// second, so waits and tween times fall exactly on frames.
class MenuTest : public kc::test::EngineTest {
 protected:
  static constexpr float kStep = 0.25f;

  MenuTest() : EngineTest(KC_TEST_FIXTURES "/assets", kStep) {
    auto random = std::make_unique<kc::ScriptedRandom>();
    draws = random.get();
    engine().SetRandomSource(std::move(random));
    // Made first, so the machine ticks before the visitors in every frame.
    machine = scene().CreateObject("Menu").AddComponent<scr_FiniteStateMachine>();
    for (int id : {SCREEN_START, SCREEN_CATEGORY, SCREEN_GAME}) {
      auto* screen = scene().CreateTemplateObject("Screen " + std::to_string(id), nullptr).AddComponent<StayingScreen>();
      screen->id = id;
      machine->states.push_back(screen);
    }
    machine->defaultState = machine->states[SCREEN_START];
  }

  // Makes the screen with `id` current from the next frame on, with no frame of
  // switching in between (the machine's reset enters its default screen at once).
  void Show(int id) {
    machine->defaultState = machine->states[id];
    machine->ResetMachine();
    ASSERT_TRUE(machine->CurrentState());
    ASSERT_EQ(machine->CurrentState()->id, id);
  }
  // Leaves the machine without a current screen, as in the middle of a switch.
  void ShowNoScreen() {
    machine->defaultState = nullptr;
    machine->ResetMachine();
    ASSERT_FALSE(machine->CurrentState());
  }
  void Show(std::optional<int> id) {
    if (id) {
      Show(*id);
    } else {
      ShowNoScreen();
    }
  }

  bool Tweening(const kc::SceneObject& object) { return engine().GetTweens().IsTweening(object); }

  kc::ScriptedRandom* draws = nullptr;
  scr_FiniteStateMachine* machine = nullptr;
};

void ExpectNear(const kc::Vec3& actual, const kc::Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// A screen the visitor is held on: nullopt stands for no current screen.
struct HoldCase {
  const char* name;
  std::optional<int> screen;
};
void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }
std::string CaseName(const ::testing::TestParamInfo<HoldCase>& info) { return info.param.name; }

// ---------------------------------------------------------------- the ship

class ShipTest : public MenuTest {
 protected:
  // Under a moved parent, so world and local positions differ.
  ShipTest() {
    kc::SceneObject& dock = scene().CreateObject("Dock");
    dock.SetLocalPosition({10, 0, 0});
    kc::SceneObject& object = scene().CreateObject("Ship");
    object.SetParent(&dock, false);
    object.SetLocalPosition({1, 2, 3});
    ship = object.AddComponent<scr_HiddenShip>();
    ship->path = kPath;
    ship->menuHandler = machine;
  }

  kc::SceneObject& Object() { return ship->GetObject(); }
  // Where the flight's curve is after `seconds` of a 25 s linear flight.
  kc::Vec3 RouteAt(double seconds) {
    std::vector<kc::Vec3> route = kPath;
    route.insert(route.begin(), kHome);
    return kc::PointOnPath(route, static_cast<float>(seconds / 25.0));
  }
  // Queues the first wait and the later ones, and runs frames up to the first
  // flight's start.
  void FlyAfter(int firstWait, std::vector<float> laterWaits) {
    draws->QueueInt(firstWait);
    for (float wait : laterWaits) draws->QueueFloat(wait);
    StepSeconds(firstWait);
    ASSERT_TRUE(ship->isActive);
  }

  const kc::Vec3 kHome{11, 2, 3};
  const std::vector<kc::Vec3> kPath{{-5, 4, 0}, {0, 6, 1}, {8, -3, -2}};
  scr_HiddenShip* ship = nullptr;
};

TEST_F(ShipTest, FirstFlightAfterWholeSecondsOfStartAndCategoryTime) {
  draws->QueueInt(23);
  draws->QueueFloat(21.5f);

  StepSeconds(10);  // the start screen
  Show(SCREEN_CATEGORY);
  StepSeconds(13 - kStep);

  EXPECT_EQ(draws->intDraws, (Draws{{20, 30}}));
  EXPECT_TRUE(draws->floatDraws.empty());
  EXPECT_DOUBLE_EQ(ship->timer, 23 - kStep);
  EXPECT_FALSE(ship->isActive);
  EXPECT_FALSE(Tweening(Object()));

  Step();

  EXPECT_TRUE(ship->isActive);
  EXPECT_TRUE(Tweening(Object()));
  EXPECT_EQ(draws->floatDraws, (RealDraws{{20.0f, 30.0f}}));
  EXPECT_DOUBLE_EQ(ship->nextTime, 21.5);
  EXPECT_DOUBLE_EQ(ship->timer, 0);
  EXPECT_EQ(ship->startPos, kHome);
}

TEST_F(ShipTest, FlightFollowsTheRouteForTwentyFiveSecondsThenJumpsHome) {
  FlyAfter(20, {24.5f, 30.0f});
  EXPECT_EQ(Object().Position(), kHome);

  StepSeconds(12.5);
  ExpectNear(Object().Position(), RouteAt(12.5));
  StepSeconds(12.5 - kStep);
  ExpectNear(Object().Position(), RouteAt(25 - kStep));
  EXPECT_TRUE(ship->isActive);
  EXPECT_DOUBLE_EQ(ship->timer, 0) << "the wait must not run during a flight";

  Step();

  EXPECT_EQ(Object().Position(), kHome);
  EXPECT_FALSE(ship->isActive);
  EXPECT_FALSE(Tweening(Object()));
  // The next wait, drawn as a real number, counts from the end of the flight.
  StepSeconds(24.5 - kStep);
  EXPECT_FALSE(ship->isActive);
  Step();
  EXPECT_TRUE(ship->isActive);
  EXPECT_EQ(draws->floatDraws, (RealDraws{{20.0f, 30.0f}, {20.0f, 30.0f}}));
}

TEST_F(ShipTest, FlightThatHasBegunRunsOnWhenTheGameScreenComesIn) {
  FlyAfter(20, {20.0f});
  StepSeconds(2);

  Show(SCREEN_GAME);
  StepSeconds(11);
  ExpectNear(Object().Position(), RouteAt(13));
  StepSeconds(12);

  EXPECT_EQ(Object().Position(), kHome);
  EXPECT_FALSE(ship->isActive);
  StepSeconds(60);
  EXPECT_FALSE(ship->isActive) << "no flight while the game screen is current";
  EXPECT_DOUBLE_EQ(ship->timer, 0);
}

class ShipHeld : public ShipTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(ShipHeld, WaitStandsStillAndNoFlightStarts) {
  draws->QueueInt(20);
  draws->QueueFloat(25.0f);
  StepSeconds(5);

  Show(GetParam().screen);
  StepSeconds(60);

  EXPECT_DOUBLE_EQ(ship->timer, 5);
  EXPECT_FALSE(ship->isActive);
  EXPECT_FALSE(Tweening(Object()));
  EXPECT_EQ(Object().Position(), kHome);

  Show(SCREEN_CATEGORY);
  StepSeconds(15 - kStep);
  EXPECT_FALSE(ship->isActive);
  Step();
  EXPECT_TRUE(ship->isActive);
}

INSTANTIATE_TEST_SUITE_P(Table, ShipHeld,
                         ::testing::Values(HoldCase{"GameScreen", SCREEN_GAME},
                                           HoldCase{"NoCurrentScreen", std::nullopt}),
                         CaseName);

// ---------------------------------------------------------------- the red character

class RedWumbleTest : public MenuTest {
 protected:
  void Place(float y) {
    kc::SceneObject& object = scene().CreateObject("RedWumble");
    object.SetLocalPosition({4, y, 7});
    wumble = object.AddComponent<scr_HiddenRedWumble>();
    wumble->menuHandler = machine;
  }
  kc::SceneObject& Object() { return wumble->GetObject(); }
  void ExpectXZAsAuthored() {
    EXPECT_EQ(Object().Position().x, 4);
    EXPECT_EQ(Object().Position().z, 7);
  }

  scr_HiddenRedWumble* wumble = nullptr;
};

struct HeightCase {
  const char* name;
  float y;
};
void PrintTo(const HeightCase& c, std::ostream* os) { *os << c.name; }

class RedWumblePeek : public RedWumbleTest, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(RedWumblePeek, RisesPausesAndHidesAtATenthWhateverItsHeightBefore) {
  const float authoredY = GetParam().y;
  Place(authoredY);
  for (float wait : {12.0f, 20.0f, 28.0f}) draws->QueueFloat(wait);
  Show(SCREEN_CATEGORY);

  Step();
  // The start-up move by nothing in no time leaves it as authored.
  EXPECT_EQ(Object().Position(), (kc::Vec3{4, authoredY, 7}));
  EXPECT_FALSE(Tweening(Object()));
  EXPECT_EQ(draws->floatDraws, (RealDraws{{12.0f, 28.0f}}));
  StepSeconds(12 - 2 * kStep);
  EXPECT_FALSE(wumble->isActive);
  Step();
  ASSERT_TRUE(wumble->isActive);
  EXPECT_EQ(draws->floatDraws, (RealDraws{{12.0f, 28.0f}, {12.0f, 28.0f}}));
  EXPECT_DOUBLE_EQ(wumble->timer, 0);

  // Up on easeOutSine in 1.5 s.
  StepSeconds(0.75);
  EXPECT_NEAR(Object().Position().y, authoredY + (1.5f - authoredY) * std::sin(0.25 * std::numbers::pi), 1e-4);
  StepSeconds(0.75);
  EXPECT_FLOAT_EQ(Object().Position().y, 1.5f);
  // Still for 1.0 s, then down on easeInSine in 0.5 s.
  StepSeconds(1.0);
  EXPECT_FLOAT_EQ(Object().Position().y, 1.5f);
  StepSeconds(0.25);
  EXPECT_NEAR(Object().Position().y, 1.5f - 1.4f * (1 - std::cos(0.25 * std::numbers::pi)), 1e-4);
  EXPECT_TRUE(wumble->isActive);
  StepSeconds(0.25);

  EXPECT_FLOAT_EQ(Object().Position().y, 0.1f);
  ExpectXZAsAuthored();
  EXPECT_FALSE(wumble->isActive);
  EXPECT_DOUBLE_EQ(wumble->timer, 0) << "the wait must not run during a peek";
  StepSeconds(20 - kStep);
  EXPECT_FALSE(wumble->isActive);
  Step();
  EXPECT_TRUE(wumble->isActive);
}

INSTANTIATE_TEST_SUITE_P(Table, RedWumblePeek,
                         ::testing::Values(HeightCase{"BelowItsHidingPlace", -3.0f},
                                           HeightCase{"AtItsHidingPlace", 0.1f},
                                           HeightCase{"AboveThePeak", 4.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

class RedWumbleHeld : public RedWumbleTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(RedWumbleHeld, WaitRunsOnlyOnTheCategoryScreen) {
  Place(0.1f);
  for (float wait : {12.0f, 20.0f}) draws->QueueFloat(wait);
  Show(GetParam().screen);
  StepSeconds(60);
  EXPECT_DOUBLE_EQ(wumble->timer, 0);

  Show(SCREEN_CATEGORY);
  StepSeconds(6);
  Show(GetParam().screen);
  StepSeconds(60);

  EXPECT_DOUBLE_EQ(wumble->timer, 6);
  EXPECT_FALSE(wumble->isActive);
  EXPECT_EQ(Object().Position(), (kc::Vec3{4, 0.1f, 7}));

  Show(SCREEN_CATEGORY);
  StepSeconds(6 - kStep);
  EXPECT_FALSE(wumble->isActive);
  Step();
  EXPECT_TRUE(wumble->isActive);
}

INSTANTIATE_TEST_SUITE_P(Table, RedWumbleHeld,
                         ::testing::Values(HoldCase{"StartScreen", SCREEN_START},
                                           HoldCase{"GameScreen", SCREEN_GAME},
                                           HoldCase{"NoCurrentScreen", std::nullopt}),
                         CaseName);

}  // namespace
