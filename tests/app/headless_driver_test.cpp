/*
 * Checks scripted input at two levels. The first half parses short scripts and feeds them to an
 * engine inside the test, either attached as its input source or called by hand before a frame,
 * then looks at the pointer, keyboard, dropped files and trace events. The second half starts the
 * built executable through the shell in a temporary folder and judges it by exit code, stderr, the
 * trace file and the settings file it leaves. Script times become frame numbers at 60 frames a
 * second, so 0.05 s is frame 3 and 0.1 s is frame 6.
 */
#include "app/headless_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "support/engine_fixture.h"
#include "support/game_run.h"

namespace kc::app {
namespace {

namespace fs = std::filesystem;
using test::ShellQuoted;
using test::ReadText;

const std::string kDriverAssets = KC_TEST_FIXTURES "/driver";

// A script that does not parse fails the test with the parser's message, yet the helper still
// returns an empty list, because a fatal ASSERT cannot be used in a function that returns a value.
std::vector<ScriptEvent> Script(const std::string& text) {
  ScriptParseResult parsed = ParseInputScript(text, "test-script.txt");
  if (const auto* error = std::get_if<ScriptError>(&parsed)) ADD_FAILURE() << error->message;
  auto* events = std::get_if<std::vector<ScriptEvent>>(&parsed);
  return events ? *events : std::vector<ScriptEvent>{};
}

// What the pointer said during one frame, and what the script asked for before it.
struct FrameRecord {
  // The action is copied after the frame has run, so it belongs to the same frame as the pointer
  // state beside it.
  ScriptedInput::Action action;
  bool wentDown, wentUp;
  Vec2 position;
};

// The driver's scripted input against the driver's own fixture scene: a camera at
// (0, 0, -10) with size 5 on the 1080 x 1920 screen, and "Card" at (1, 2, 0) scaled
// 2 whose box has its centre at local (0.5, 0, 0), so at world (2, 2, 0).
class ScriptedInputTest : public test::EngineTest {
 protected:
  ScriptedInputTest() : EngineTest(kDriverAssets) {}
  // Loaded here and not in the constructor because ASSERT_TRUE returns from the function it stands
  // in, which a constructor does not allow; a failure here also keeps the test body from running.
  void SetUp() override { ASSERT_TRUE(engine().LoadFirstScene("main")); }

  // Runs the engine with the script attached and keeps one record a frame, so records[i] is frame
  // i + 1.
  std::vector<FrameRecord> Run(ScriptedInput& input, int frames) {
    std::vector<FrameRecord> records;
    ScriptedInput::Action action = ScriptedInput::Action::None;
    input.AttachTo(engine(), action);
    for (int i = 0; i < frames; ++i) {
      Step();
      const Pointer& p = engine().GetPointer();
      records.push_back({action, p.WentDown(), p.WentUp(), p.Position()});
    }
    // The source writes into the local `action`, so it has to be detached before this function
    // returns and that variable is gone.
    engine().SetInputSource(nullptr);
    return records;
  }

  // Gives the frames, counted from 1, in which the chosen flag was set; the member pointer lets
  // one helper serve both wentDown and wentUp. A press in records[5] is reported as 6.
  static std::vector<int> FramesWhere(const std::vector<FrameRecord>& records, bool FrameRecord::*flag) {
    std::vector<int> frames;
    for (std::size_t i = 0; i < records.size(); ++i)
      if (records[i].*flag) frames.push_back(static_cast<int>(i) + 1);
    return frames;
  }
};

// x: 2 / (5 * 1080 / 1920) of the half width right of centre; y: 2 / 5 of the half height up.
constexpr Vec2 kCardPixels{1080 * (1 + 2 / 2.8125f) / 2, 1920 * (1 + 2 / 5.0f) / 2};

// Compares the press with a position worked out by hand: world (2, 2) lies 2 / 2.8125 of the half
// width right of the centre and 2 / 5 of the half height above it, which is about (924, 1344) with
// y counted upwards.
TEST_F(ScriptedInputTest, TapObjectPressesOnTheCentreOfItsHitAreaAndReleasesNextFrame) {
  ScriptedInput input(Script("0.1 tap-object Card\n"));
  const auto records = Run(input, 10);

  EXPECT_EQ(FramesWhere(records, &FrameRecord::wentDown), std::vector<int>{6}) << "the frame at 0.1 s";
  EXPECT_EQ(FramesWhere(records, &FrameRecord::wentUp), std::vector<int>{7});
  EXPECT_NEAR(records[5].position.x, kCardPixels.x, 0.01f);
  EXPECT_NEAR(records[5].position.y, kCardPixels.y, 0.01f);
  EXPECT_EQ(records[6].position, records[5].position);

  const Camera* camera = engine().MainCamera();
  ASSERT_NE(camera, nullptr);
  // Casting a ray back through the pressed pixel shows that the point really lands on Card's box,
  // independently of the arithmetic behind kCardPixels.
  auto hit = engine().GetPhysics().RayCast(camera->ScreenPointToRay(records[5].position));
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->area->GetObject(), scene().Find("Card"));
  EXPECT_TRUE(EventsNamed("script-miss").empty());
}

// Checks the "Parent/Child" form of a name. A bare name gives the first match, here Left's knob,
// so the other knobs can be reached only through their parent.
TEST_F(ScriptedInputTest, TapObjectTellsApartChildrenOfOneNameByTheirParent) {
  // Two "Knob"s, as two recorders each have a "btn_Record"; the second parent's
  // knob hides under a third, inactive one.
  for (const auto& [parent, x, active] : {std::tuple{"Left", -2.0f, true}, std::tuple{"Right", 2.0f, true},
                                          std::tuple{"Hidden", 0.0f, false}}) {
    SceneObject& holder = scene().CreateObject(parent);
    holder.SetPosition({x, -3, 0});
    SceneObject& knob = scene().CreateObject("Knob");
    // The knob is parented without keeping its world position, so it sits exactly where its holder
    // is; that is why Right/Knob is expected at (2, -3, 0).
    knob.SetParent(&holder, false);
    knob.AddComponent<BoxHitArea>();
    knob.SetActive(active);
  }
  EXPECT_EQ(ObjectScreenPoint(engine(), "Knob"), ObjectScreenPoint(engine(), "Left/Knob")) << "the first of the name";
  ASSERT_TRUE(ObjectScreenPoint(engine(), "Right/Knob"));
  const Vec2 right = *ObjectScreenPoint(engine(), "Right/Knob");
  const Camera* camera = engine().MainCamera();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(right, camera->WorldToScreen({2, -3, 0}));
  EXPECT_FALSE(ObjectScreenPoint(engine(), "Hidden/Knob")) << "an inactive child is not tapped";
  // Both halves of the path must match: first a real parent with an unknown child, then a real
  // child name under an unknown parent.
  EXPECT_FALSE(ObjectScreenPoint(engine(), "Right/Nobody"));
  EXPECT_FALSE(ObjectScreenPoint(engine(), "Nobody/Knob"));
}

// Covers three ways to miss: no object of that name, an object without a hit area, and an inactive
// object. The ordinary tap at the end proves that the script carries on after them.
TEST_F(ScriptedInputTest, ATapObjectThatFindsNothingToTapIsTracedAndTheRunGoesOn) {
  scene().CreateObject("Plain");  // no hit area
  scene().Find("Card")->SetActive(false);
  ScriptedInput input(Script("0.05 tap-object Nobody\n0.05 tap-object Plain\n0.05 tap-object Card\n"
                             "0.2 tap 0.5 0.25\n"));
  // The last tap is due at 0.2 s, which is frame 12, so 14 frames are enough to see it pressed and
  // released.
  const auto records = Run(input, 14);

  const auto misses = EventsNamed("script-miss");
  ASSERT_EQ(misses.size(), 3u);
  EXPECT_EQ(misses[0]["object"], "Nobody");
  // Script lines are counted from 1, so a miss can be found in the script by its number.
  EXPECT_EQ(misses[0]["line"], 1);
  EXPECT_EQ(misses[1]["object"], "Plain");
  EXPECT_EQ(misses[2]["object"], "Card");
  EXPECT_EQ(misses[2]["line"], 3);
  for (const auto& miss : misses) {
    EXPECT_EQ(miss["f"], 3) << "stamped with the frame at 0.05 s, in which the taps apply";
    EXPECT_NEAR(miss["t"].get<double>(), 0.05, 1e-6);
  }
  for (const auto& r : records) EXPECT_EQ(r.action, ScriptedInput::Action::None);
  ASSERT_EQ(FramesWhere(records, &FrameRecord::wentDown), std::vector<int>{12});
  // The plain tap takes fractions of the screen: 0.5 of 1080 is 540 and 0.25 of 1920 is 480.
  EXPECT_EQ(records[11].position, (Vec2{540, 480}));
}

// BeforeFrame is called by hand with chosen times, so the test decides exactly which events are
// due before each Step. The call at 0.04 shows that nothing arrives early.
TEST_F(ScriptedInputTest, TypedTextAndEnterReachTheKeyboardInTheFrameOfTheirTime) {
  ScriptedInput input(Script("0.05 type Rex the dog\n0.05 type !\n0.1 enter\n"));
  ASSERT_EQ(input.BeforeFrame(engine(), 0.04), ScriptedInput::Action::None);
  Step();
  EXPECT_EQ(engine().GetKeyboard().Typed(), "");
  ASSERT_EQ(input.BeforeFrame(engine(), 0.05), ScriptedInput::Action::None);
  Step();
  // Two type events of the same time are joined in script order, and the spaces inside the typed
  // text are kept.
  EXPECT_EQ(engine().GetKeyboard().Typed(), "Rex the dog!");
  EXPECT_FALSE(engine().GetKeyboard().Entered());
  // A Step without a BeforeFrame stands for a frame in which the script has nothing to say, so
  // whatever is still there would be left over from the frame before.
  Step();
  EXPECT_EQ(engine().GetKeyboard().Typed(), "") << "typing is taken once";
  ASSERT_EQ(input.BeforeFrame(engine(), 0.1), ScriptedInput::Action::None);
  Step();
  EXPECT_TRUE(engine().GetKeyboard().Entered());
}

// Works like the typing test. The first path holds a space, so it also shows that a drop takes the
// rest of its line as one path.
TEST_F(ScriptedInputTest, DroppedFilesAreTheEnginesForTheFrameOfTheirTime) {
  ScriptedInput input(Script("0.05 drop /tmp/a dog.png\n0.05 drop b.jpg\n0.1 drop c.png\n"));
  ASSERT_EQ(input.BeforeFrame(engine(), 0.04), ScriptedInput::Action::None);
  Step();
  EXPECT_TRUE(engine().DroppedFiles().empty());
  ASSERT_EQ(input.BeforeFrame(engine(), 0.05), ScriptedInput::Action::None);
  Step();
  EXPECT_EQ(engine().DroppedFiles(), (std::vector<std::string>{"/tmp/a dog.png", "b.jpg"})) << "in script order";
  Step();
  EXPECT_TRUE(engine().DroppedFiles().empty()) << "a drop lasts one frame";
  ASSERT_EQ(input.BeforeFrame(engine(), 0.1), ScriptedInput::Action::None);
  Step();
  EXPECT_EQ(engine().DroppedFiles(), std::vector<std::string>{"c.png"});
}

// At 60 frames a second 0.05 s is frame 3, so records[1], frame 2, must still say None and
// records[2] must say Quit. For kill it is enough to ask BeforeFrame directly just before and at
// its time.
TEST_F(ScriptedInputTest, QuitAndKillAreHandedToTheRunnerOnTheirFrame) {
  ScriptedInput quit(Script("0.05 quit\n"));
  const auto quitRecords = Run(quit, 4);
  EXPECT_EQ(quitRecords[1].action, ScriptedInput::Action::None);
  EXPECT_EQ(quitRecords[2].action, ScriptedInput::Action::Quit);

  ScriptedInput kill(Script("0.05 kill\n"));
  ASSERT_EQ(kill.BeforeFrame(engine(), 0.04), ScriptedInput::Action::None);
  EXPECT_EQ(kill.BeforeFrame(engine(), 0.05), ScriptedInput::Action::Kill);
}

// End to end: the built executable on the driver's fixture folder.
struct RunResult {
  int exitCode = -1;
  std::string err;
};

// Every test gets a fixture of its own and with it a fresh temporary folder, which holds the
// script, trace, saved settings and captured output, so no run sees the files of another.
class HeadlessExecutableTest : public ::testing::Test {
 protected:
  const fs::path& Dir() const { return tmp_.Path(); }
  fs::path TracePath() const { return Dir() / "t.jsonl"; }

  // Starts the executable through the shell and waits for it. Each argument is quoted, so paths
  // reach the program unchanged, and the two output streams go to separate files so that stderr
  // can be compared alone.
  RunResult Run(const std::vector<std::string>& args) const {
    std::string command = ShellQuoted(KC_EXECUTABLE);
    for (const auto& a : args) command += " " + ShellQuoted(a);
    command += " >" + ShellQuoted((Dir() / "out.txt").string()) + " 2>" + ShellQuoted((Dir() / "err.txt").string());
    const int status = std::system(command.c_str());
    RunResult result;
    // std::system returns a wait status, not an exit code; a run that did not exit normally
    // becomes -1, which cannot pass for success.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = ReadText(Dir() / "err.txt");
    return result;
  }

  // A headless run of the driver fixture that writes its trace; `more` is appended.
  std::vector<std::string> Args(std::vector<std::string> more = {}) const {
    // The data folder is the test's own folder, which is why the tests look for settings.json
    // directly in Dir().
    std::vector<std::string> args{"--headless", "--assets", kDriverAssets, "--data-dir", Dir().string(),
                                  "--trace", TracePath().string(), "--seconds", "1"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  std::string WriteScript(const std::string& text) const {
    const fs::path path = Dir() / "script.txt";
    // The temporary stream closes at the end of the statement, so the script is complete before
    // the executable opens it.
    std::ofstream(path) << text;
    return path.string();
  }

  // Every line of the trace, each checked to carry "t", "f" and "ev".
  std::vector<nlohmann::json> TraceLines() const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(TracePath());
    for (std::string line; std::getline(in, line);) {
      // With exceptions turned off, a line that is not JSON gives a discarded value, which is no
      // object: the line is reported and left out, and the remaining lines are still checked.
      const auto j = nlohmann::json::parse(line, nullptr, false);
      EXPECT_TRUE(j.is_object()) << line;
      if (!j.is_object()) continue;
      EXPECT_TRUE(j.contains("t") && j["t"].is_number()) << line;
      EXPECT_TRUE(j.contains("f") && j["f"].is_number_integer()) << line;
      EXPECT_TRUE(j.contains("ev") && j["ev"].is_string()) << line;
      lines.push_back(j);
    }
    return lines;
  }

  // Keeps the order and the length of the trace, so an index into the names is also an index into
  // the lines.
  static std::vector<std::string> EventNames(const std::vector<nlohmann::json>& lines) {
    std::vector<std::string> names;
    for (const auto& l : lines) names.push_back(l.value("ev", ""));
    return names;
  }

 private:
  test::TempDir tmp_;
};

// Follows an undisturbed run from its first trace line to its last: the scene opens it, and a save
// directly before the quit closes it. One second at 60 frames a second ends on frame 60.
TEST_F(HeadlessExecutableTest, RunsForTheGivenSecondsAndQuitsInAnOrderlyWay) {
  const RunResult run = Run(Args());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  const auto lines = TraceLines();
  ASSERT_GE(lines.size(), 3u);

  EXPECT_EQ(lines.front()["ev"], "scene");
  EXPECT_EQ(lines.front()["name"], "main");
  const auto& quit = lines.back();
  EXPECT_EQ(quit["ev"], "quit");
  EXPECT_EQ(quit["orderly"], true);
  EXPECT_NEAR(quit["t"].get<double>(), 1.0, 1e-3);
  EXPECT_EQ(quit["f"], 60);
  EXPECT_EQ(lines[lines.size() - 2]["ev"], "save");
  // Times may repeat, since several events can fall in one frame, but must never go back. The
  // message counts lines from 1 and names the later of the two.
  for (std::size_t i = 1; i < lines.size(); ++i)
    EXPECT_LE(lines[i - 1]["t"].get<double>(), lines[i]["t"].get<double>()) << "line " << i + 1;
  EXPECT_TRUE(fs::exists(Dir() / "settings.json"));
}

// Args() always passes --seconds, so the command is spelled out here without it. The run length
// goes to stderr as a note, and the exit code remains 0.
TEST_F(HeadlessExecutableTest, WithoutSecondsOrAScriptItSaysHowLongItRunsAndQuitsThen) {
  const RunResult run = Run({"--headless", "--assets", kDriverAssets, "--data-dir", Dir().string(), "--trace",
                             TracePath().string()});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err,
            "kidcards: running headless for 10 seconds (--seconds S, or a --script that quits, says how long)\n");
  const auto lines = TraceLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back()["ev"], "quit");
  EXPECT_EQ(lines.back()["orderly"], true);
  EXPECT_NEAR(lines.back()["t"].get<double>(), 10.0, 1e-3);
}

// The length in seconds stays the same while the frame count follows the rate: one second at 30
// frames a second quits on frame 30, not 60.
TEST_F(HeadlessExecutableTest, FpsSetsTheFramesPerSecond) {
  ASSERT_EQ(Run(Args({"--fps", "30"})).exitCode, 0);
  const auto lines = TraceLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back()["ev"], "quit");
  EXPECT_EQ(lines.back()["f"], 30);
  EXPECT_NEAR(lines.back()["t"].get<double>(), 1.0, 1e-3);
}

// The script's quit at 0.5 s comes before the --seconds 1 that Args() passes, so the end time
// shows which of them stopped the run. Card exists and is hit, which leaves Nobody as the only
// miss.
TEST_F(HeadlessExecutableTest, AScriptedQuitSavesAndAMissedTapOnlyLeavesATraceLine) {
  const std::string script = WriteScript("0.1 tap-object Nobody\n0.2 tap-object Card\n0.5 quit\n");
  const RunResult run = Run(Args({"--script", script}));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  const auto lines = TraceLines();
  ASSERT_FALSE(lines.empty());

  int misses = 0;
  for (const auto& l : lines)
    if (l["ev"] == "script-miss") {
      ++misses;
      EXPECT_EQ(l["object"], "Nobody");
    }
  EXPECT_EQ(misses, 1);
  const auto names = EventNames(lines);
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[names.size() - 2], "save");
  EXPECT_EQ(lines.back()["ev"], "quit");
  EXPECT_EQ(lines.back()["orderly"], true);
  // The quit may be stamped up to one frame late, hence a tolerance of 1 / 60 s and a little more.
  EXPECT_NEAR(lines.back()["t"].get<double>(), 0.5, 1.0 / 60 + 1e-3);
}

// A kill still writes a last trace line, but with orderly false, and it leaves neither a save
// event nor a settings file. The limit of 0.6 s separates it from a run that simply reached its
// full second.
TEST_F(HeadlessExecutableTest, AScriptedKillEndsWithoutSaving) {
  const RunResult run = Run(Args({"--script", WriteScript("0.5 kill\n")}));
  EXPECT_EQ(run.exitCode, 0);
  const auto lines = TraceLines();
  ASSERT_FALSE(lines.empty());
  const auto names = EventNames(lines);
  EXPECT_EQ(std::count(names.begin(), names.end(), "save"), 0);
  EXPECT_EQ(lines.back()["ev"], "quit");
  EXPECT_EQ(lines.back()["orderly"], false);
  EXPECT_LT(lines.back()["t"].get<double>(), 0.6);
  EXPECT_FALSE(fs::exists(Dir() / "settings.json"));
}

TEST_F(HeadlessExecutableTest, BadArgumentsExitNonZeroWithOneLineNamingTheProblem) {
  const fs::path noGame = Dir() / "no-game";
  fs::create_directories(noGame);
  const fs::path lostScene = Dir() / "lost-scene";
  fs::create_directories(lostScene / "scenes");
  // This folder has a readable game.json, so the run gets past that check and fails only on the
  // scene it names.
  std::ofstream(lostScene / "game.json") << R"({"firstScene": "nowhere"})";
  const fs::path pipe = Dir() / "script.pipe";  // nobody ever writes to it
  // Opening a pipe for reading normally blocks until someone writes to it, so a program that did
  // not check the file type first would hang here instead of reporting an error.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);

  struct BadCase {
    const char* name;
    std::vector<std::string> args;
    std::string named;  // what the message must mention
  };
  // Args() is tied to the driver's fixture folder, so the cases about broken asset folders build
  // their arguments here.
  auto withAssets = [&](const fs::path& assets) {
    return std::vector<std::string>{"--headless", "--assets", assets.string(), "--data-dir", Dir().string(),
                                    "--seconds", "1"};
  };
  // The cases range from options that cannot be read to failures in the middle of a run. /dev/full
  // can be opened like a file but refuses every write, so those two cases check that a failed
  // write is noticed and not only a failed open.
  const std::vector<BadCase> cases = {
      {"ZeroFps", Args({"--fps", "0"}), "--fps"},
      {"ScreenWithoutHeight", Args({"--screen", "10x"}), "--screen"},
      {"UnknownOption", Args({"--colour-blind"}), "--colour-blind"},
      {"MissingScript", Args({"--script", (Dir() / "absent-script.txt").string()}), "absent-script.txt"},
      {"MissingMicrophoneFile", Args({"--microphone", (Dir() / "absent-voice.wav").string()}), "absent-voice.wav"},
      {"TraceInAMissingFolder",
       {"--headless", "--assets", kDriverAssets, "--data-dir", Dir().string(), "--trace",
        (Dir() / "no-such-folder" / "t.jsonl").string(), "--seconds", "1"},
       "no-such-folder/t.jsonl"},
      {"AssetsWithoutGameJson", withAssets(noGame), "no-game/game.json"},
      // Writes that fail once the run is under way: the disk is full.
      {"TraceOnAFullDisk",
       {"--headless", "--assets", kDriverAssets, "--data-dir", Dir().string(), "--trace", "/dev/full",
        "--seconds", "1"},
       "/dev/full"},
      {"ScreenshotOnAFullDisk", Args({"--screenshot", "0.5:/dev/full"}), "/dev/full: cannot write the PNG file"},
      {"ScriptThatIsAFolder", Args({"--script", Dir().string()}), "is a folder"},
      {"ScriptThatIsAPipe", Args({"--script", pipe.string()}), "not a regular file"},
      {"FirstSceneMissing", withAssets(lostScene), "nowhere"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = Run(c.args);
    EXPECT_NE(run.exitCode, 0);
    // Exactly one newline means one complete line of message: neither silence nor a string of
    // follow-up errors.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace kc::app
