#pragma once
// The windowed run: real time measured between frames, the SDL window for drawing
// and input, OpenAL for sound. The loop is a class driven one pass at a time, so a
// browser's animation-frame callback can run it as well as the blocking Run().
#include <functional>
#include <memory>
#include <vector>

#include "app/command_line.h"
#include "app/frame_pacer.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "platform/render/screen.h"

namespace kc {
class Engine;
}
namespace kc::sdl {
class GameWindow;
class OpenAlOutput;
}  // namespace kc::sdl

namespace kc::app {

// A real frame step longer than this is cut to it, so a stall (a slow load, the
// machine busy elsewhere) does not make the game jump.
constexpr double kLongestFrameStep = 1.0 / 3;

// Seconds on a steady clock.
using Clock = std::function<double()>;
double SteadySeconds();

class WindowedRunner {
 public:
  // `sound` may be null. The engine draws into the window from now on.
  WindowedRunner(Engine& engine, sdl::GameWindow& window, sdl::OpenAlOutput* sound, const Options& options,
                 std::vector<ScriptEvent> script, Clock clock = SteadySeconds);
  ~WindowedRunner();
  WindowedRunner(const WindowedRunner&) = delete;
  WindowedRunner& operator=(const WindowedRunner&) = delete;

  // One pass: the window's events, then, unless the app is in the background, one
  // engine frame of the real time since the last one, drawn and presented.
  // False once the app has quit.
  bool RunOneFrame();
  // Passes until the app quits, paced by vsync where the present waits for the
  // display, or else by sleeping between frames (FramePacer), waiting quietly
  // while in the background. Returns Finish().
  int Run();
  // Once the app has quit: reports the screenshots the run ended before and returns
  // the exit code, 0, or 1 when a screenshot could not be written or was missed.
  int Finish();
  // The time since the last frame was spent away (a hidden browser page) and is
  // not a frame step.
  void ForgetTimeAway() { lastFrameStart_ = clock_(); }

 private:
  void WaitForNextFrame();

  Engine& engine_;
  sdl::GameWindow& window_;
  sdl::OpenAlOutput* sound_;
  const Options& options_;
  ScriptedInput input_;
  ScriptedInput::Action scriptAction_ = ScriptedInput::Action::None;  // of the latest frame
  ScreenshotSchedule screenshots_;
  Clock clock_;
  double lastFrameStart_;
  FramePacer pacer_;
  bool screenshotsFine_ = true;
};

// Makes the engine for the window's drawable size (null, having said why, if it
// cannot).
using EngineStarter = std::function<std::unique_ptr<Engine>(const Screen& screen)>;

// Opens the window and the sound device, starts the engine and runs until the app
// quits. Returns the exit code; without a display, one line on stderr that points
// to --headless, and 2. The loop reads `clock` once at the start of every frame
// (the play-through benchmark times frames by it).
int RunWindowed(const Options& options, std::vector<ScriptEvent> script, const EngineStarter& startEngine,
                const Clock& clock = SteadySeconds);

}  // namespace kc::app
