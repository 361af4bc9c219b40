// The whole game end to end: the built executable, headless, on the shipped content,
// with a scripted child at the screen (tests/fixtures/play/). The first run goes
// splash, start, the animals deck (a card tap, a question tap, pages forwards and
// backwards, shuffle on and off), the settings overlay switching music, sound
// effects and voice off, home, the counting deck (two counting cards), quit. The
// second run starts on the same data folder and must find the three switches off.
// The two runs happen once for the suite and each test reads what they left behind;
// a third, drawn run of the first script checks the screenshots of every screen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/engine_fixture.h"
#include "support/game_run.h"
#include "support/picture_file.h"

namespace kc::app {
namespace {

namespace fs = std::filesystem;
using test::ShellQuoted;
using test::ReadText;
using nlohmann::json;

const std::string kPlayScripts = KC_TEST_FIXTURES "/play";
// Small enough to draw quickly, with the portrait phone's shape (the 12-unit view).
const std::string kScreen = "540x960";

// One run of the executable: its exit code, its stderr and its trace.
struct GameRun {
  int exitCode = -1;
  std::string err;
  std::vector<json> trace;

  std::vector<json> Events(const std::string& ev) const {
    std::vector<json> found;
    for (const auto& e : trace)
      if (e.value("ev", "") == ev) found.push_back(e);
    return found;
  }
  // `key` of every `ev` event, in order; with `object`, only that object's events.
  std::vector<std::string> Values(const std::string& ev, const std::string& key, const std::string& object = "") const {
    std::vector<std::string> values;
    for (const auto& e : Events(ev))
      if (object.empty() || e.value("object", "") == object) values.push_back(e.value(key, ""));
    return values;
  }
  // When the button named `object` was first pressed (the run fails the test if never).
  double PressTime(const std::string& object) const {
    for (const auto& e : Events("button"))
      if (e.value("object", "") == object && e.value("event", "") == "pressed") return e["t"].get<double>();
    ADD_FAILURE() << object << " was never pressed";
    return 0;
  }
  // The value each stored key was last given.
  std::map<std::string, json> Stored() const {
    std::map<std::string, json> stored;
    for (const auto& e : Events("store")) stored[e.value("key", "")] = e["value"];
    return stored;
  }
};

GameRun RunGame(const fs::path& dataDir, const std::string& script, const std::string& name,
                const std::vector<std::string>& more = {}) {
  const fs::path trace = dataDir.parent_path() / (name + ".jsonl");
  const fs::path err = dataDir.parent_path() / (name + ".err");
  std::vector<std::string> args{
      "--headless", "--assets", KC_ASSETS_DIR,  "--data-dir", dataDir.string(),           "--screen",
      kScreen,      "--trace",  trace.string(), "--script",   kPlayScripts + "/" + script};
  args.insert(args.end(), more.begin(), more.end());
  std::string command = ShellQuoted(KC_EXECUTABLE);
  for (const auto& a : args) command += " " + ShellQuoted(a);
  command += " >/dev/null 2>" + ShellQuoted(err.string());
  const int status = std::system(command.c_str());

  GameRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = ReadText(err);
  run.trace = test::ReadTrace(trace);
  return run;
}

class PlayThroughTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<test::TempDir>();
    const fs::path data = dir_->Path() / "data";
    fs::create_directories(data);
    first_ = std::make_unique<GameRun>(RunGame(data, "first_run.txt", "first"));
    second_ = std::make_unique<GameRun>(RunGame(data, "second_run.txt", "second"));
  }
  static void TearDownTestSuite() {
    first_.reset();
    second_.reset();
    dir_.reset();
  }

  static const GameRun& First() { return *first_; }
  static const GameRun& Second() { return *second_; }

 private:
  static std::unique_ptr<test::TempDir> dir_;
  static std::unique_ptr<GameRun> first_;
  static std::unique_ptr<GameRun> second_;
};

std::unique_ptr<test::TempDir> PlayThroughTest::dir_;
std::unique_ptr<GameRun> PlayThroughTest::first_;
std::unique_ptr<GameRun> PlayThroughTest::second_;

// `wanted` appears in `all` in this order, with anything in between.
::testing::AssertionResult InOrder(const std::vector<std::string>& all, const std::vector<std::string>& wanted) {
  auto at = all.begin();
  for (const auto& w : wanted) {
    at = std::find(at, all.end(), w);
    if (at == all.end()) return ::testing::AssertionFailure() << "\"" << w << "\" missing or out of order";
    ++at;
  }
  return ::testing::AssertionSuccess();
}

TEST_F(PlayThroughTest, BothRunsEndInAnOrderlyQuitWithNothingWrongInTheContent) {
  for (const GameRun* run : {&First(), &Second()}) {
    SCOPED_TRACE(run == &First() ? "first run" : "second run");
    EXPECT_EQ(run->exitCode, 0) << run->err;
    EXPECT_EQ(run->err.find("[error]"), std::string::npos) << run->err;
    EXPECT_EQ(run->err.find("[warning]"), std::string::npos) << run->err;
    ASSERT_GE(run->trace.size(), 2u);
    for (const auto& log : run->Events("log")) {
      const std::string level = log.value("level", "");
      EXPECT_TRUE(level != "error" && level != "warning") << log.dump();
    }
    EXPECT_TRUE(run->Events("script-miss").empty()) << run->Events("script-miss").front().dump();
    EXPECT_EQ(run->Values("scene", "name"), (std::vector<std::string>{"splash", "main"}));
    EXPECT_EQ(run->trace.back().value("ev", ""), "quit");
    EXPECT_EQ(run->trace.back().value("orderly", false), true);
    EXPECT_EQ(run->trace[run->trace.size() - 2].value("ev", ""), "save");
  }
}

TEST_F(PlayThroughTest, TheTraceTellsEveryScreensEnterAndExitInOrderWithItsId) {
  std::vector<std::string> steps;
  std::vector<long> frames;
  for (const auto& e : First().trace) {
    const std::string ev = e.value("ev", "");
    if (ev != "enter" && ev != "exit") continue;
    steps.push_back(ev + " " + e.value("screen", "") + " " + std::to_string(e.value("id", -1)));
    frames.push_back(e["f"].get<long>());
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"enter ScreenStart 0", "exit ScreenStart 0", "enter ScreenCategory 1",
                                             "exit ScreenCategory 1", "enter ScreenGame 2", "exit ScreenGame 2",
                                             "enter ScreenCategory 1", "exit ScreenCategory 1",
                                             "enter ScreenGame 2"}));
  // Each screen runs for a while: its exit comes in a later frame than its enter,
  // and the next screen is entered only after that exit.
  for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_LT(frames[i - 1], frames[i]) << steps[i];
}

TEST_F(PlayThroughTest, EveryScriptedTapPressesItsButtonAndTheScreensFollowInOrder) {
  // Every tap lands on the button it names, in the script's order: nothing behind
  // an overlay or a moving camera takes it instead.
  std::vector<std::string> pressed;
  for (const auto& e : First().Events("button"))
    if (e.value("event", "") == "pressed") pressed.push_back(e.value("object", ""));
  const std::vector<std::string> tapped{
      "btnStart",       "animals",        "emptyCard",      "textObject",    "buttonNext", "buttonNext",
      "buttonPrevious", "buttonPrevious", "buttonPrevious", "buttonShuffle", "buttonNext", "buttonShuffle",
      "settingsButton", "btn_Music",      "btn_Sound",      "btn_Voice",     "btn_Close",  "buttonHome",
      "counting",       "emptyCard",      "buttonNext",     "emptyCard"};
  EXPECT_EQ(pressed, tapped) << "the tap on the next button behind the open overlay must press nothing";
  const double opened = First().PressTime("settingsButton"), closed = First().PressTime("btn_Close");
  for (const auto& e : First().Events("button"))
    if (e["t"].get<double>() > opened && e["t"].get<double>() <= closed) {
      EXPECT_EQ(e.value("object", "").rfind("btn_", 0), 0u) << e.dump();
    }

  std::vector<std::string> screens;
  for (const auto& name : First().Values("spawn", "object"))
    if (name.rfind("Screen", 0) == 0) screens.push_back(name);
  EXPECT_EQ(screens,
            (std::vector<std::string>{"ScreenStart", "ScreenCategory", "ScreenGame", "ScreenCategory", "ScreenGame"}));
  EXPECT_TRUE(InOrder(First().Values("sound", "clip"), {"title", "choose_cards"}));

  std::vector<std::string> decks;
  for (const auto& e : First().Events("store"))
    if (e.value("key", "") == "kvPlayDeck-SelectedLevel") decks.push_back(e.value("value", ""));
  EXPECT_EQ(decks, (std::vector<std::string>{"animals", "counting"}));
}

TEST_F(PlayThroughTest, CardsShowTheirQuestionsAndNamesAndSpeakThroughTheVoicePlayer) {
  const auto questions = First().Values("text", "text", "textObject");
  ASSERT_EQ(questions.size(), 9u) << "one question per card that arrived";
  // Forwards to Dog and Cow, back to Dog and Cat, back round to the deck's last card.
  EXPECT_EQ(std::vector<std::string>(questions.begin(), questions.begin() + 6),
            (std::vector<std::string>{"Who says meow?", "Who says woof?", "Who says moo?", "Who says woof?",
                                      "Who says meow?", "Who has a long trunk?"}));
  EXPECT_EQ(questions[7], "How many turtles?");
  EXPECT_EQ(questions[8], "How many bananas?");

  const auto names = First().Values("text", "text", "CardName");
  std::vector<std::string> shown;
  for (const auto& n : names)
    if (n != "???") shown.push_back(n);
  EXPECT_EQ(shown, (std::vector<std::string>{"Cat", "1 turtle", "2 bananas"})) << "only tapped cards show their names";

  const auto spoken = First().Values("play", "clip", "CardHandler");
  // The question when the card has arrived, the answer on the tap, the question
  // again on the label's tap; then the questions of the cards paged to.
  EXPECT_TRUE(InOrder(spoken, {"cat_question", "cat_answer", "cat_question", "dog_question", "cow_question",
                               "dog_question", "cat_question", "elephant_question"}));
  // Counting: the special "one" of the single turtle, then one, two for the bananas,
  // each count ending with the card's answer.
  EXPECT_TRUE(InOrder(spoken, {"just_one", "1_turtle_answer", "one", "two", "2_bananas_answer"}));
  // With the voice switched off the counting cards' questions stay unspoken.
  EXPECT_EQ(std::count(spoken.begin(), spoken.end(), "1_turtle_question"), 0);
  EXPECT_EQ(std::count(spoken.begin(), spoken.end(), "2_bananas_question"), 0);
}

TEST_F(PlayThroughTest, TheOverlaySwitchesMusicSoundAndVoiceOffAndTheRunStoresThem) {
  const double musicOff = First().PressTime("btn_Music");
  std::set<std::string> muted;
  for (const auto& e : First().Events("mute")) {
    EXPECT_NEAR(e["t"].get<double>(), musicOff, 1e-6) << e.dump();
    muted.insert(e.value("object", ""));
  }
  EXPECT_EQ(muted, (std::set<std::string>{"menuMusic", "chooseMusic", "ingameMusic"}));
  EXPECT_TRUE(InOrder(First().Values("sound", "clip"), {"music_off", "sound_effects_off", "voice_off"}));

  // From the sound switch on, only spoken clips go out as one-shot sounds: the
  // confirmations and the board's prompt, which plays whatever the switches say.
  const double soundOff = First().PressTime("btn_Sound");
  const std::set<std::string> spokenAnyway{"sound_effects_off", "voice_off", "choose_cards"};
  for (const auto& e : First().Events("sound"))
    if (e["t"].get<double>() > soundOff) {
      EXPECT_TRUE(spokenAnyway.count(e.value("clip", ""))) << e.dump();
    }

  const auto stored = First().Stored();
  EXPECT_EQ(stored.at("qz4_music-swe"), 0);
  EXPECT_EQ(stored.at("qz4_sound-swe"), 0);
  EXPECT_EQ(stored.at("qz4_voice-swe"), 0);
}

TEST_F(PlayThroughTest, TheNextRunFindsTheSwitchesAsTheFirstLeftThem) {
  const GameRun& run = Second();
  const double firstPress = run.PressTime("btnStart");
  std::set<std::string> mutedAtStart;
  for (const auto& e : run.Events("mute"))
    if (e["t"].get<double>() < firstPress) mutedAtStart.insert(e.value("object", ""));
  EXPECT_EQ(mutedAtStart, (std::set<std::string>{"menuMusic", "chooseMusic", "ingameMusic"}));
  const auto music = run.Events("music");
  ASSERT_FALSE(music.empty());
  EXPECT_EQ(music.front().value("muted", false), true);

  // Sound effects off: the start press and the board play none of theirs.
  const double settingsOpened = run.PressTime("settingsButton");
  std::vector<std::string> beforeSettings;
  for (const auto& e : run.Events("sound"))
    if (e["t"].get<double>() < settingsOpened) beforeSettings.push_back(e.value("clip", ""));
  EXPECT_EQ(beforeSettings, (std::vector<std::string>{"title", "choose_cards"}));

  // The overlay shows music and voice as off, so their toggles switch them on.
  const auto confirmations = run.Values("sound", "clip");
  EXPECT_TRUE(InOrder(confirmations, {"music_on", "voice_on"}));
  EXPECT_EQ(std::count(confirmations.begin(), confirmations.end(), "music_off"), 0);
  EXPECT_EQ(std::count(confirmations.begin(), confirmations.end(), "voice_off"), 0);
  std::set<std::string> unmuted;
  for (const auto& e : run.Events("unmute")) unmuted.insert(e.value("object", ""));
  EXPECT_EQ(unmuted, (std::set<std::string>{"menuMusic", "chooseMusic", "ingameMusic"}));
  ASSERT_FALSE(run.Events("music").empty());
  EXPECT_EQ(run.Events("music").back().value("muted", true), false);

  const auto stored = run.Stored();
  EXPECT_EQ(stored.at("qz4_music-swe"), 1);
  EXPECT_EQ(stored.at("qz4_sound-swe"), 0);
  EXPECT_EQ(stored.at("qz4_voice-swe"), 1);
}

#ifdef KC_HAVE_SDL
// The screens of the first run, at times chosen against its script.
struct Shot {
  const char* screen;
  const char* time;
};
const Shot kShots[] = {
    {"splash", "1.5"}, {"start", "5.8"},    {"category", "9.6"},
    {"card", "15.5"},  {"overlay", "24.5"}, {"counting", "38.0"},
};

using test::Picture;

// The share of the picture taken by its most common colour.
double LargestColourShare(const Picture& p) {
  std::map<std::uint32_t, int> counts;
  for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4)
    ++counts[(std::uint32_t{p.rgba[i]} << 16) | (std::uint32_t{p.rgba[i + 1]} << 8) | p.rgba[i + 2]];
  int largest = 0;
  for (const auto& [colour, n] : counts) largest = std::max(largest, n);
  return static_cast<double>(largest) / (p.width * p.height);
}

// The share of pixels whose colour differs clearly between two pictures.
double ChangedShare(const Picture& a, const Picture& b) {
  int changed = 0;
  for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
    const int d = std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
                  std::abs(a.rgba[i + 2] - b.rgba[i + 2]);
    if (d > 30) ++changed;
  }
  return static_cast<double>(changed) / (a.width * a.height);
}

// Drawing is the slow part of a run, so only this test draws: the first run's
// script once more, on a fresh data folder, with a screenshot of each screen.
TEST(PlayThroughDrawingTest, EachScreenIsDrawnAndLooksDifferentFromTheOthers) {
  test::TempDir dir;
  const fs::path data = dir.Path() / "data";
  fs::create_directories(data);
  std::vector<std::string> shots;
  for (const Shot& s : kShots) {
    shots.push_back("--screenshot");
    shots.push_back(std::string(s.time) + ":" + (dir.Path() / (std::string(s.screen) + ".png")).string());
  }
  const GameRun run = RunGame(data, "first_run.txt", "drawn", shots);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  std::vector<Picture> pictures;
  for (const Shot& s : kShots) {
    SCOPED_TRACE(s.screen);
    pictures.push_back(test::ReadPicture(dir.Path() / (std::string(s.screen) + ".png")));
    const Picture& p = pictures.back();
    ASSERT_EQ(p.width, 540);
    ASSERT_EQ(p.height, 960);
    // A blank screen is one colour; even the splash, mostly its plain background,
    // shows its logo.
    EXPECT_LT(LargestColourShare(p), 0.97) << "a blank screen";
  }
  for (std::size_t i = 0; i < pictures.size(); ++i)
    for (std::size_t j = i + 1; j < pictures.size(); ++j)
      EXPECT_GT(ChangedShare(pictures[i], pictures[j]), 0.03) << kShots[i].screen << " and " << kShots[j].screen;

  // The overlay darkens everything behind it, up to the screen's corners.
  const Picture& card = pictures[3];
  const Picture& overlay = pictures[4];
  for (const auto& [x, y] : {std::pair{2, 2}, std::pair{537, 2}, std::pair{2, 957}, std::pair{537, 957}})
    EXPECT_LT(overlay.Brightness(x, y), card.Brightness(x, y) * 0.75) << "corner " << x << "," << y;
}
#endif

}  // namespace
}  // namespace kc::app
