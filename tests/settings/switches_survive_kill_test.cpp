// The built game, headless on the shipped content: a child switches voice off in
// the settings overlay and the game is killed a moment later (as a closed tab, a
// crash or a phone reclaiming memory would end it). The next run must find the
// voice off.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/stored_settings.h"
#include "support/engine_fixture.h"
#include "support/game_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct KilledRun {
  kc::test::ExecutableRun run;
  std::vector<json> trace;
};

// The script's times follow tests/fixtures/play/first_run.txt: the board (and the
// settings button) is there by 9.3 s, the overlay takes taps 0.8 s after its press.
KilledRun RunAndKill(const fs::path& dir, const std::string& killAt) {
  const fs::path script = dir / "script.txt";
  std::ofstream(script) << "6.0 tap-object btnStart\n"
                           "10.0 tap-object settingsButton\n"
                           "11.3 tap-object btn_Voice\n"
                        << killAt << " kill\n";
  const fs::path trace = dir / "trace.jsonl";
  KilledRun killed;
  killed.run = kc::test::RunProgram({"--headless", "--assets", KC_ASSETS_DIR, "--data-dir", (dir / "data").string(),
                                     "--trace", trace.string(), "--script", script.string()},
                                    {dir, {}, {}});
  killed.trace = kc::test::ReadTrace(trace);
  return killed;
}

int StoredVoice(const fs::path& dataDir) {
  kc::Log log;
  log.SetEchoToStderr(false);
  return kc::StoredSettings(dataDir.string(), log, nullptr).GetInt("qz4_voice-swe", -1);
}

TEST(SwitchesSurviveKillTest, VoiceSwitchedOffAndKilledInTheNextFrameIsOffForTheNextRun) {
  kc::test::TempDir dir;
  // 11.3 s is the frame of the tap; the kill comes before the frame after it.
  const KilledRun killed = RunAndKill(dir.Path(), "11.31");
  ASSERT_EQ(killed.run.exitCode, 0) << killed.run.err;
  ASSERT_FALSE(killed.trace.empty());

  const auto pressed = std::find_if(killed.trace.begin(), killed.trace.end(), [](const json& e) {
    return e.value("ev", "") == "button" && e.value("object", "") == "btn_Voice" && e.value("event", "") == "pressed";
  });
  ASSERT_NE(pressed, killed.trace.end()) << "the voice toggle was never pressed";
  const auto saved = std::find_if(pressed, killed.trace.end(), [](const json& e) { return e.value("ev", "") == "save"; });
  ASSERT_NE(saved, killed.trace.end()) << "the switch was not written before the kill";
  EXPECT_EQ((*saved)["f"], (*pressed)["f"]) << "written at the end of the frame of the tap";
  EXPECT_EQ(killed.trace.back().value("ev", ""), "quit");
  EXPECT_EQ(killed.trace.back().value("orderly", true), false);

  EXPECT_EQ(StoredVoice(dir.Path() / "data"), 0);
}

}  // namespace
