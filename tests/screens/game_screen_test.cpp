// The game screen on the game area built by CardPlayTest: its layout and entrance,
// the 0.8 s before it hands over to the card handler, and the way home with its
// sounds, the card handler's exit, the buttons shrinking, the camera's move back
// to the menu and the switch to the category board. The deck is play_colours.
#include "screens/scr_screenGame.h"

#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/scr_musicHandler.h"
#include "cards/scr_gameHandler.h"
#include "decor/scr_windEffect.h"
#include "platform/audio/audio_player.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/text_label.h"
#include "screens/menu_screen_id.h"
#include "screens/scr_FiniteStateMachine.h"
#include "support/card_play_fixture.h"
#include "support/test_helpers.h"
#include "ui/scr_button.h"

namespace {

using kc::test::Text;

using kc::test::FramesFor;
using Lines = std::vector<std::string>;

class GameScreenTest : public kc::test::CardPlayTest {
 protected:
  GameScreenTest() { ChooseDeck("play_colours"); }

  scr_screenGame& Game() { return *Screen(); }
  bool OnCategoryBoard() const {
    const scr_FsmBaseState* live = machine ? machine->CurrentState().Get() : nullptr;
    return live && live->id == SCREEN_CATEGORY;
  }
  // The sounds that started playing from `from` on: "<frames after from> <clip>
  // volume pitch", as the one-shot players report them.
  Lines SoundsStarted(long from) const {
    Lines started;
    for (const auto& e : events) {
      if (e["ev"] != "play" || e["f"].get<long>() < from) continue;
      const std::string object = e["object"].get<std::string>();
      if (object.rfind("Snd: ", 0) != 0) continue;
      std::ostringstream line;
      line << e["f"].get<long>() - from << " " << object.substr(5) << " " << e["volume"].get<float>() << " "
           << e["pitch"].get<float>();
      started.push_back(line.str());
    }
    return started;
  }
  int RootsNamed(const std::string& name) {
    int n = 0;
    for (const kc::SceneObject* root : scene().Roots()) n += root->Name() == name;
    return n;
  }
};

struct LayoutCase {
  const char* name;
  kc::Screen screen;
  // World positions of the clones.
  kc::Vec3 next, previous, shuffle, home;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class Layout : public GameScreenTest, public ::testing::WithParamInterface<LayoutCase> {};

// The buttons hang from the safe area's edges; the question label stays at x 0.
TEST_P(Layout, PlacesTheButtonsByTheSafeAreaAndTheLabelInTheMiddle) {
  engine().GetScreen() = GetParam().screen;
  StartGame();
  scr_screenGame& game = Game();
  EXPECT_EQ(Text(game.currentNextButton->GetObject().Position()), Text(GetParam().next));
  EXPECT_EQ(Text(game.currentPreviousButton->GetObject().Position()), Text(GetParam().previous));
  EXPECT_EQ(Text(game.currentShuffleButton->GetObject().Position()), Text(GetParam().shuffle));
  EXPECT_EQ(Text(game.currentHomeButton->GetObject().Position()), Text(GetParam().home));
  EXPECT_EQ(Text(game.currentText->GetObject().Position()), Text({0, -12.5f, -5}));
  EXPECT_EQ(Text(game.currentManager->GetObject().Position()), Text({0, 0, 0}));
}

// A 1080 x 1920 screen seen by a camera of size 5 at y -10 spans x -2.8125..2.8125
// and y -15..-5; the safe area of the second screen is 2.5 units either side and
// y -14.5833..-5.5208.
INSTANTIATE_TEST_SUITE_P(
    Screens, Layout,
    ::testing::Values(LayoutCase{"WholeScreenSafe",
                                 kc::Screen{},
                                 {2, -14, -1},
                                 {-2, -14, -1},
                                 {1.6125f, -5.45f, -1},
                                 {-2.3625f, -5.45f, -90}},
                      LayoutCase{"NotchAndRoundedCorners",
                                 kc::Screen{1080, 1920, {60, 80, 960, 1740}},
                                 {2, -13.58333f, -1},
                                 {-2, -13.58333f, -1},
                                 {1.3f, -5.970833f, -1},
                                 {-2.05f, -5.970833f, -90}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameScreenTest, EntranceLocksTheButtonsGrowsShuffleAndHomeAndHandsTheLiveObjectsToTheHandler) {
  StartGame();
  scr_screenGame& game = Game();
  scr_gameHandler& handler = *game.currentManager;
  EXPECT_EQ(handler.btnNext, game.currentNextButton);
  EXPECT_EQ(handler.btnPrevious, game.currentPreviousButton);
  EXPECT_EQ(handler.btnShuffle, game.currentShuffleButton);
  EXPECT_EQ(handler.questionText, game.currentText);
  EXPECT_EQ(handler.textBackground.Get(), game.currentText->GetObject().Children().front());
  EXPECT_EQ(handler.textBackground->LocalScale(), kc::Vec3::Zero());
  for (scr_button* button : {game.currentNextButton.Get(), game.currentPreviousButton.Get(),
                             game.currentShuffleButton.Get(), game.currentHomeButton.Get()})
    EXPECT_FALSE(button->IsEnabled()) << button->GetObject().Name();
  EXPECT_EQ(game.currentNextButton->GetObject().LocalScale(), kc::Vec3::Zero());
  EXPECT_EQ(game.currentPreviousButton->GetObject().LocalScale(), kc::Vec3::Zero());
  // In the tween phase of the same frame: shuffle jumps to (0, 0, 1), home starts at 0.
  EXPECT_EQ(game.currentShuffleButton->GetObject().LocalScale(), (kc::Vec3{0, 0, 1}));
  EXPECT_EQ(game.currentHomeButton->GetObject().LocalScale(), kc::Vec3::Zero());
  Step();
  EXPECT_FALSE(menuMusic->IsPlaying()) << "the start-up step stops the menu music";

  RunFrames(enterFrame + FramesFor(0.3) - Frame());
  EXPECT_EQ(game.currentShuffleButton->GetObject().LocalScale(), kc::Vec3::One());
  EXPECT_EQ(game.currentHomeButton->GetObject().LocalScale(), kc::Vec3::One());
  EXPECT_EQ(SoundsStarted(enterFrame), (Lines{std::to_string(FramesFor(0.1)) + " popup 0.5 1"}));

  RunUntil([&] { return !MessageFrames("TransitionOnDone").empty(); });
  EXPECT_EQ(Frame(), enterFrame + FramesFor(0.8));
  EXPECT_TRUE(game.currentShuffleButton->IsEnabled());
  EXPECT_TRUE(game.currentHomeButton->IsEnabled());
  EXPECT_NE(CurrentCard(), nullptr) << "the handler has shown its first card";
}

TEST_F(GameScreenTest, HomeAndShufflePressesDuringTheEntranceDoNothingAndWorkAfterIt) {
  StartGame();
  scr_screenGame& game = Game();
  RunFrames(FramesFor(0.4));
  Tap(*game.currentShuffleButton);
  Tap(*game.currentHomeButton);
  ASSERT_LT(Frame(), enterFrame + FramesFor(0.8));
  RunUntil([&] { return CurrentCard() != nullptr; });
  EXPECT_FALSE(Handler()->IsShuffled());
  EXPECT_TRUE(game.currentHomeButton->IsEnabled()) << "the earlier home press never counted";
  EXPECT_TRUE(settingsTouch->IsEnabled());

  Tap(*game.currentShuffleButton);
  EXPECT_TRUE(Handler()->IsShuffled());
  Tap(*game.currentHomeButton);
  EXPECT_FALSE(game.currentHomeButton->IsEnabled());
  EXPECT_FALSE(settingsTouch->IsEnabled());
  // After home the shuffle button is locked, and the handler ignores it anyway.
  EXPECT_FALSE(game.currentShuffleButton->IsEnabled());
  Handler()->ShufflePressed(*game.currentShuffleButton);
  EXPECT_TRUE(Handler()->IsShuffled());
}

struct WayHomeCase {
  const char* name;
  bool sound;
  Lines sounds;  // "<frames after the press> <clip> <volume> <pitch>"
};
void PrintTo(const WayHomeCase& c, std::ostream* os) { *os << c.name; }

class WayHome : public GameScreenTest, public ::testing::WithParamInterface<WayHomeCase> {};

TEST_P(WayHome, RunsFromTheHomePressToTheCategoryBoard) {
  SetSound(GetParam().sound);
  StartGame();
  RunUntilArrival();
  const long arrived = Frame();
  RunFrames(arrived + FramesFor(0.35) + 2 - Frame());  // the question is being spoken
  scr_screenGame& game = Game();
  scr_gameHandler& handler = *Handler();
  const long home = Tap(*game.currentHomeButton);

  // At the press.
  EXPECT_FALSE(game.currentHomeButton->IsEnabled());
  EXPECT_FALSE(settingsTouch->IsEnabled());
  for (scr_button* button : {handler.btnNext.Get(), handler.btnPrevious.Get(), handler.btnShuffle.Get()})
    EXPECT_FALSE(button->IsEnabled()) << button->GetObject().Name();
  EXPECT_EQ(VoiceCalls(home), (Lines{std::to_string(home) + " stop"}));

  // The handler's exit takes 0.9 s; then the home button shrinks in 0.5 s and the
  // shuffle button in 0.4 s.
  const long exitDone = home + FramesFor(0.9);
  RunFrames(exitDone - Frame());
  EXPECT_EQ(MessageFrames("TransitionOffDone"), (std::vector<long>{exitDone}));
  Step();
  EXPECT_TRUE(CardObjects().empty());
  EXPECT_EQ(scene().Find("NextButton"), nullptr);
  EXPECT_EQ(scene().Find("QuestionText"), nullptr);
  // Whatever the sound switch, the music goes back to the choose music after 1 s.
  RunFrames(home + FramesFor(1.0) - 1 - Frame());
  EXPECT_EQ(chooseMusic->volume, 0);
  RunFrames(exitDone + FramesFor(0.4) - Frame());
  EXPECT_GT(chooseMusic->volume, 0);
  EXPECT_EQ(game.currentShuffleButton->GetObject().LocalScale(), kc::Vec3::Zero());
  EXPECT_NE(game.currentHomeButton->GetObject().LocalScale(), kc::Vec3::Zero());

  // Then the camera: 0.2 s later it moves up to the menu in 1 s.
  const long shrunk = exitDone + FramesFor(0.5);
  RunFrames(shrunk - Frame());
  EXPECT_EQ(MessageFrames("MoveCameraBack"), (std::vector<long>{shrunk}));
  EXPECT_EQ(game.currentHomeButton->GetObject().LocalScale(), kc::Vec3::Zero());
  RunFrames(FramesFor(0.2) - 1);
  EXPECT_EQ(cameraObject->Position().y, -10);
  const long moved = shrunk + FramesFor(1.2);
  RunFrames(moved - 1 - Frame());
  EXPECT_LT(cameraObject->Position().y, 0);
  EXPECT_EQ(game.CheckTransitions(), SCREEN_GAME);
  Step();
  EXPECT_EQ(MessageFrames("MovedCamera"), (std::vector<long>{moved}));
  EXPECT_EQ(cameraObject->Position().y, 0);
  EXPECT_EQ(cameraObject->Position().z, -100);
  EXPECT_EQ(game.CheckTransitions(), SCREEN_CATEGORY);
  // Gone at the end of that frame, the shuffle button with the home button.
  for (const char* gone : {"HomeButton", "ShuffleButton", "GameManager"})
    EXPECT_EQ(scene().Find(gone), nullptr) << gone;
  EXPECT_FALSE(settingsTouch->IsEnabled());

  // The machine's next tick exits the screen: the settings button unlocks and the
  // screen removes itself; the tick after that enters the category board.
  Step();
  EXPECT_TRUE(settingsTouch->IsEnabled());
  EXPECT_EQ(scene().Find("GameScreen"), nullptr);
  Step();
  EXPECT_TRUE(OnCategoryBoard());

  EXPECT_EQ(SoundsStarted(home), GetParam().sounds);
  RunFrames(home + FramesFor(3.0) - Frame());
  EXPECT_FLOAT_EQ(chooseMusic->volume, 0.3f);
  EXPECT_FLOAT_EQ(menuMusic->volume, 0);
  EXPECT_FALSE(Logged(kc::LogLevel::Error, ""));
}

INSTANTIATE_TEST_SUITE_P(Switch, WayHome,
                         ::testing::Values(WayHomeCase{"SoundOn",
                                                       true,
                                                       {"0 home click 0.6 1", std::to_string(FramesFor(0.5)) + " swoop 0.3 1",
                                                        std::to_string(FramesFor(0.7)) + " swoop 0.3 1.2",
                                                        std::to_string(FramesFor(1.0)) + " shrink 0.07 1.2"}},
                                           WayHomeCase{"SoundOff", false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameScreenTest, RepeatedVisitsLeaveNothingBehind) {
  for (int visit = 0; visit < 2; ++visit) {
    if (visit == 0) {
      StartGame();
    } else {
      // As the category board would: the camera down at the game area, a new game.
      cameraObject->SetPosition({0, -10, -100});
      machine->ResetMachine();
    }
    RunUntilArrival();
    StepSeconds(0.9);
    Tap(*Game().currentHomeButton);
    RunUntil([&] { return OnCategoryBoard(); });
  }
  for (const char* gone : {"GameScreen", "GameManager", "PlayCard", "NextButton", "PreviousButton", "ShuffleButton",
                           "HomeButton", "QuestionText"})
    EXPECT_EQ(RootsNamed(gone), 0) << gone;
}

TEST_F(GameScreenTest, TheWindStopsForTheVisitAndComesBackWhenTheCameraHasArrived) {
  kc::SceneObject& streak = scene().CreateTemplateObject("WindStreak", nullptr);
  auto* wind = scene().CreateObject("Wind").AddComponent<scr_windEffect>();
  wind->windStreak = &streak;
  wind->windStreak2 = &streak;
  Step();  // the effect's first streak, before the game
  const auto streaksSince = [&](long from) {
    int n = 0;
    for (const auto& e : events) n += e["ev"] == "spawn" && e["object"] == "WindStreak" && e["f"].get<long>() >= from;
    return n;
  };

  StartGame();
  RunUntilArrival();
  StepSeconds(3);
  EXPECT_EQ(streaksSince(enterFrame), 0);
  Tap(*Game().currentHomeButton);
  RunUntil([&] { return !MessageFrames("MovedCamera").empty(); });
  const long moved = Frame();
  EXPECT_EQ(streaksSince(enterFrame), 0);
  StepSeconds(2.1);  // switching on restarts the 2 s interval
  EXPECT_EQ(streaksSince(moved), 1);
}

}  // namespace
