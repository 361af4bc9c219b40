/*
 * Runs an engine for a test over a temporary data folder and advances it by a fixed step. Sinks
 * copy its log lines and trace events into vectors that the queries search. A restart empties both
 * vectors and replaces the engine but keeps the folder, so saved files carry over.
 */
#include "support/engine_fixture.h"

#include <atomic>
#include <cmath>

#include <unistd.h>

#include "support/frames.h"

namespace kc::test {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("kidcards-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // Process ids get reused, so a folder left by an earlier run could otherwise bring its files
  // into this test.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

EngineTest::EngineTest(std::string assetsDir, float step) : assetsDir_(std::move(assetsDir)), step_(step) { Make(); }

void EngineTest::Make() {
  EngineConfig config;
  config.assetsDir = assetsDir_;
  config.dataDir = data.Path().string();
  config.echoLog = false;
  // The old engine goes before the new one is built on the same data folder.
  engine_.reset();
  engine_ = std::make_unique<Engine>(config);
  engine_->GetLog().AddSink([this](const LogLine& line) { logs.push_back(line); });
  engine_->GetTrace().AddSink([this](const TraceEvent& e) { events.push_back(e); });
}

void EngineTest::Restart() {
  logs.clear();
  events.clear();
  Make();
}

void EngineTest::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_->Step(step_);
}

void EngineTest::StepSeconds(double seconds) {
  // At 1/60 s a step, 0.25 s runs 15 frames and 0.01 s runs one.
  Step(static_cast<int>(FramesFor(seconds, step_)));
}

bool EngineTest::Logged(LogLevel level, const std::string& textPart) const {
  for (const auto& l : logs)
    if (l.level == level && l.text.find(textPart) != std::string::npos) return true;
  return false;
}

std::vector<TraceEvent> EngineTest::EventsNamed(const std::string& ev) const {
  std::vector<TraceEvent> found;
  for (const auto& e : events)
    if (e["ev"] == ev) found.push_back(e);
  return found;
}

}  // namespace kc::test
