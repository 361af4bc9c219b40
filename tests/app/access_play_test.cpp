// The whole game played without pointing: by keys, by one switch scanning, by two
// switches and by a gamepad (tests/fixtures/play/access/), each with no pointer
// event in its script. Every press in a script is marked with the tap it stands
// for ("# tap NAME"); the test plays those taps, at the same times, as a second
// run on the same stored settings, and the two traces must be the same event for
// event (the buttons, the sounds, the screens, the stored values), the focus moves
// aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"
#include "support/game_run.h"

namespace kc::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kScripts = KC_TEST_FIXTURES "/play/access";

struct AccessWay {
  const char* name;
  const char* script;
  json ints;     // stored settings the run starts with
  json strings;
};

struct PlayRun {
  int exitCode = -1;
  std::string err;
  std::vector<json> trace;
  std::string storedAfter;
};

PlayRun Play(const fs::path& dir, const std::string& script, const AccessWay& way) {
  const fs::path data = dir / "data";
  fs::create_directories(data);
  std::ofstream(data / "settings.json") << json{{"ints", way.ints}, {"strings", way.strings}}.dump();
  const test::ExecutableRun ran = test::RunProgram(
      {"--headless", "--assets", KC_ASSETS_DIR, "--data-dir", data.string(), "--screen", "540x960", "--trace",
       (dir / "trace.jsonl").string(), "--script", script},
      {.scratch = dir});
  return {ran.exitCode, ran.err, test::ReadTrace(dir / "trace.jsonl"), test::ReadText(data / "settings.json")};
}

// The taps the script's presses stand for, as a script of their own (with its quit).
std::string TapTwin(const std::string& script, std::vector<std::string>& tapped) {
  std::istringstream in(script);
  std::string line, twin;
  while (std::getline(in, line)) {
    const std::size_t mark = line.find("# tap ");
    std::istringstream words(line);
    std::string time, event;
    words >> time >> event;
    if (mark != std::string::npos) {
      const std::string name = line.substr(mark + 6);
      tapped.push_back(name);
      twin += time + " tap-object " + name + "\n";
    } else if (event == "quit") {
      twin += time + " quit\n";
    }
  }
  return twin;
}

std::vector<json> WithoutFocus(const std::vector<json>& trace) {
  std::vector<json> rest;
  for (const json& e : trace)
    if (e.value("ev", "") != "focus") rest.push_back(e);
  return rest;
}

class AccessPlayTest : public ::testing::TestWithParam<AccessWay> {};

TEST_P(AccessPlayTest, PlaysTheWholeGameWithNoPointerAndTracesWhatTheSameTapsTrace) {
  const AccessWay& way = GetParam();
  const std::string scriptPath = kScripts + "/" + way.script;
  const std::string script = test::ReadText(scriptPath);
  ASSERT_FALSE(script.empty()) << scriptPath;

  // No pointer at all: only keys, gamepad buttons and the quit.
  const auto parsed = ParseInputScript(script, scriptPath);
  ASSERT_TRUE(std::holds_alternative<std::vector<ScriptEvent>>(parsed)) << std::get<ScriptError>(parsed).message;
  const std::set<ScriptEvent::Kind> allowed{ScriptEvent::Kind::Key, ScriptEvent::Kind::KeyDown,
                                            ScriptEvent::Kind::KeyUp, ScriptEvent::Kind::Button,
                                            ScriptEvent::Kind::Stick, ScriptEvent::Kind::Quit};
  for (const ScriptEvent& e : std::get<std::vector<ScriptEvent>>(parsed))
    EXPECT_TRUE(allowed.count(e.kind)) << "line " << e.line << " is no key, button or stick";

  std::vector<std::string> tapped;
  test::TempDir dir;
  fs::create_directories(dir.Path() / "taps");
  fs::create_directories(dir.Path() / "access");
  std::ofstream(dir.Path() / "taps.txt") << TapTwin(script, tapped);
  const PlayRun played = Play(dir.Path() / "access", scriptPath, way);
  const PlayRun taps = Play(dir.Path() / "taps", (dir.Path() / "taps.txt").string(), way);

  for (const PlayRun* run : {&played, &taps}) {
    EXPECT_EQ(run->exitCode, 0) << run->err;
    EXPECT_EQ(run->err.find("[error]"), std::string::npos) << run->err;
    for (const json& e : run->trace) EXPECT_NE(e.value("ev", ""), "script-miss") << e.dump();
  }
  // What the child did: the decks and controls the play-through names.
  std::vector<std::string> pressed;
  for (const json& e : played.trace)
    if (e.value("ev", "") == "button" && e.value("event", "") == "pressed") pressed.push_back(e.value("object", ""));
  EXPECT_EQ(pressed, tapped);
  for (const char* wanted : {"btnStart", "buttonShuffle", "settingsButton", "btn_Music", "buttonHome", "counting",
                             "letters", "emptyCard", "textObject", "buttonPrevious"})
    EXPECT_NE(std::find(tapped.begin(), tapped.end(), wanted), tapped.end()) << wanted;
  EXPECT_NE(std::find_if(played.trace.begin(), played.trace.end(),
                         [](const json& e) { return e.value("ev", "") == "focus"; }),
            played.trace.end());

  const std::vector<json> a = WithoutFocus(played.trace), b = WithoutFocus(taps.trace);
  ASSERT_FALSE(b.empty());
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    ASSERT_EQ(a[i], b[i]) << "event " << i << " differs";
  EXPECT_EQ(a.size(), b.size());
  EXPECT_EQ(played.storedAfter, taps.storedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AccessPlayTest,
    ::testing::Values(AccessWay{"Keys", "keys.txt", json::object(), json::object()},
                      AccessWay{"Gamepad", "gamepad.txt", json::object(), json::object()},
                      AccessWay{"OneSwitchScanning", "one_switch.txt",
                                {{"kc_access-mode", 1}, {"kc_access-scan-tenths", 10}}, json::object()},
                      AccessWay{"TwoSwitches", "two_switches.txt", {{"kc_access-mode", 2}},
                                {{"kc_access-step-key", "F"}, {"kc_access-press-key", "J"}}}),
    test::CaseName{});

}  // namespace
}  // namespace kc::app
