#pragma once
// The headless run: a fixed step of 1/fps advances game and real time as fast as
// the machine runs, with pointer input from a script.
#include <optional>
#include <vector>

#include "app/command_line.h"
#include "app/input_script.h"
#include "platform/core/math.h"

namespace kc {
class Engine;
}

namespace kc::app {

// Feeds script events into the engine, frame by frame.
class ScriptedInput {
 public:
  explicit ScriptedInput(std::vector<ScriptEvent> events) : player_(std::move(events)) {}

  enum class Action { None, Quit, Kill };
  // Queues the pointer events of the frame about to run at real time `frameTime`.
  Action BeforeFrame(Engine& engine, double frameTime);

 private:
  void Press(Engine& engine, Vec2 pixels);

  ScriptPlayer player_;
  std::optional<Vec2> releaseNextFrame_;  // the second half of a tap
};

// Runs until the script or --seconds quits; returns the process exit code.
int RunHeadless(Engine& engine, const Options& options, std::vector<ScriptEvent> script);

}  // namespace kc::app
