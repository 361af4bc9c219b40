#pragma once
// The headless run: a fixed step of 1/fps advances game and real time as fast as
// the machine runs, with pointer input from a script. Also the pieces every run
// shares: scripted input, the end of a run, and screenshots.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/input_script.h"
#include "platform/core/math.h"
#include "platform/input/stick_pad.h"

namespace kc {
class Engine;
class FrameRenderer;
}

namespace kc::app {

// The screen point (pixels, origin lower left) of the centre of the hit area of
// the first active object named `name` (or, when none is, `Parent/Child`: the
// active child of that name under the first active parent), if there is one and a
// main camera to see it: where a scripted `tap-object` taps, and where a browser
// test touches.
std::optional<Vec2> ObjectScreenPoint(Engine& engine, const std::string& name);

// Feeds script events into the engine, frame by frame.
class ScriptedInput {
 public:
  explicit ScriptedInput(std::vector<ScriptEvent> events) : player_(std::move(events)) {}

  enum class Action { None, Quit, Kill };
  // Queues the pointer events of the frame about to run at real time `frameTime`.
  Action BeforeFrame(Engine& engine, double frameTime);
  // Makes this the engine's input source: every frame runs BeforeFrame at its own
  // time and leaves what the script asked for in `action`. Both must outlive the
  // engine's frames, or the source be removed (SetInputSource(nullptr)).
  void AttachTo(Engine& engine, Action& action);

 private:
  void Press(Engine& engine, Vec2 pixels);

  ScriptPlayer player_;
  std::optional<Vec2> releaseNextFrame_;  // the second half of a tap
  std::vector<std::string> keysToRelease_;  // the second half of a `key` or `button`
  StickPad stick_;
};

// After a frame: an orderly quit when the script or --seconds asks for one, an
// immediate one for a scripted kill.
void EndRunIfDue(Engine& engine, ScriptedInput::Action action, const Options& options);

// The --screenshot requests of a run. Each is taken from the first frame whose
// real time is at least its own.
class ScreenshotSchedule {
 public:
  // Writes the frame just drawn to `file`; false with `error` set.
  using SaveFrame = std::function<bool(const std::string& file, std::string& error)>;

  explicit ScreenshotSchedule(std::vector<Screenshot> shots);

  // Whether the frame that ends at `frameTime` is to be saved.
  bool DueBy(double frameTime) const;
  // Saves every screenshot due by `frameTime`. Each failure is one line on stderr;
  // false if there was one.
  bool SaveDue(double frameTime, const SaveFrame& save);
  // Reports on stderr each screenshot the run ended before; false if there was one.
  bool ReportMissed(double endTime) const;

 private:
  std::vector<Screenshot> shots_;  // by time, equal times in command-line order
  std::size_t next_ = 0;
};

// How a headless run draws the frames --screenshot asks for; only those frames
// are drawn.
struct FrameCapture {
  FrameRenderer* renderer = nullptr;
  ScreenshotSchedule::SaveFrame save;
};

// After a run with --trace: flushes the trace file and reports on stderr when it
// could not be written whole; false then.
bool TraceFileWritten(Engine& engine, const Options& options);

// Runs until the script or --seconds quits; returns the process exit code: 0, or 1
// when a screenshot or the trace file could not be written, or the run ended
// before a screenshot's time.
int RunHeadless(Engine& engine, const Options& options, std::vector<ScriptEvent> script,
                const FrameCapture& capture = {});

}  // namespace kc::app
