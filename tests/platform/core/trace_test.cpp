/*
 * Checks which events reach a trace file that is opened only after some were already emitted. One
 * test runs a whole engine on a broken settings file, so that a warning is logged during
 * construction; the other drives a Trace on its own. Both write into a temporary folder and read
 * the lines back once the trace is flushed or detached.
 */
#include "platform/core/trace.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "support/engine_fixture.h"
#include "support/game_run.h"

namespace kc {
namespace {

namespace fs = std::filesystem;

class TraceFileTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  fs::path TracePath() const { return dir.Path() / "trace.jsonl"; }
};

// The stored settings are read while the engine is made, before anybody could
// have opened the trace: their warning must still reach the trace file.
TEST_F(TraceFileTest, AWarningFromBeforeTheFileOpenedIsItsFirstLogLine) {
  // The unnamed stream closes at the end of this statement, so the broken JSON is on disk before
  // the engine is constructed.
  std::ofstream(dir.Path() / "settings.json") << "{ not json";
  EngineConfig config;
  config.assetsDir = KC_TEST_FIXTURES "/assets";
  config.dataDir = dir.Path().string();
  config.echoLog = false;
  Engine engine(config);
  ASSERT_TRUE(engine.GetTrace().OpenFile(TracePath().string()));
  engine.GetLog().Error("after opening");
  engine.Step(1.0f / 60);
  engine.GetTrace().Flush();

  const auto lines = test::ReadTrace(TracePath());
  std::vector<std::string> logs;
  for (const auto& l : lines)
    if (l.value("ev", "") == "log") logs.push_back(l.value("level", "") + " f" + std::to_string(l["f"].get<long>()));
  // Both lines carry frame 0 because the error is logged before the first Step.
  ASSERT_EQ(logs, (std::vector<std::string>{"warning f0", "error f0"}));
  EXPECT_NE(lines.front().value("text", "").find("settings.json"), std::string::npos) << lines.front().dump();
}

TEST_F(TraceFileTest, EarlyLinesGoOnlyToTheFirstFileAndNotAgain) {
  Time time;
  Trace trace(time);
  trace.Emit("log", {{"level", "warning"}, {"text", "early"}});
  trace.Emit("spawn", {{"object", "not kept: nobody listened"}});
  ASSERT_TRUE(trace.OpenFile(TracePath().string()));
  trace.Emit("log", {{"level", "error"}, {"text", "late"}});
  const fs::path second = dir.Path() / "second.jsonl";
  // Nothing is emitted after this, so an empty second file shows that the early line is not
  // replayed.
  ASSERT_TRUE(trace.OpenFile(second.string()));
  trace.DetachAll();

  std::vector<std::string> first;
  for (const auto& l : test::ReadTrace(TracePath())) first.push_back(l.value("ev", "") + " " + l.value("text", ""));
  EXPECT_EQ(first, (std::vector<std::string>{"log early", "log late"}));
  EXPECT_TRUE(test::ReadTrace(second).empty());
}

}  // namespace
}  // namespace kc
