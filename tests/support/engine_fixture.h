#pragma once
// A headless engine for tests: a fresh data folder, the log and the trace captured,
// and helpers to step the fixed clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace kc::test {

// A folder that exists for the life of the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class EngineTest : public ::testing::Test {
 protected:
  // The asset folder, when a test needs content files (default: the test fixtures).
  explicit EngineTest(std::string assetsDir = KC_TEST_FIXTURES "/assets", float step = 1.0f / 60);

  Engine& engine() { return *engine_; }
  Scene& scene() { return engine_->GetScene(); }

  // Runs frames of the fixed step.
  void Step(int frames = 1);
  void StepSeconds(double seconds);  // at least that long, whole frames
  float FrameStep() const { return step_; }

  // Lines of the debug log and events of the trace seen so far.
  std::vector<LogLine> logs;
  std::vector<TraceEvent> events;
  bool Logged(LogLevel level, const std::string& textPart) const;
  std::vector<TraceEvent> EventsNamed(const std::string& ev) const;

  // Restarts the engine on the same data folder (as the next run of the app).
  void Restart();

  TempDir data;

 private:
  void Make();
  std::string assetsDir_;
  float step_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace kc::test
