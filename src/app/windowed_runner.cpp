/*
 * Opens the game's window, describes its drawable as a Screen and runs the engine against it one
 * pass at a time. On the desktop RunWindowed() blocks in Run(), which alternates RunOneFrame()
 * with a wait; in a browser build it hands the window over and returns, and animation frames call
 * RunOneFrame() instead. A pass pumps events, steps the engine by the measured time, saves due
 * screenshots and presents, in that order. The engine borrows the window's renderer and the
 * runner's scripted input, so the runner must be destroyed before either the engine or the window.
 */
#include "app/windowed_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/audio/audio_system.h"
#include "platform/backend/sdl/game_window.h"
#include "platform/backend/sdl/openal_output.h"
#include "platform/backend/sdl/sdl_microphone.h"
#include "platform/core/engine.h"

#ifdef __EMSCRIPTEN__
#include "app/web/browser_loop.h"
#endif

namespace kc::app {

namespace {

// How long a pass sleeps in the background before looking at the events again.
constexpr int kBackgroundWaitMs = 100;

// The safe area asked for on the command line, in the drawable's pixels (a high-DPI
// window has more of them than points).
PixelRect ScaledSafeArea(const Options& options, int width, int height) {
  // With 1024 points across a 2048 pixel drawable, sx is 2 and an area starting at x 20 starts at
  // pixel 40. Fractions are cut off, not rounded.
  const double sx = static_cast<double>(width) / options.screenWidth;
  const double sy = static_cast<double>(height) / options.screenHeight;
  const SafeArea& a = options.safeArea;
  return {static_cast<int>(a.x * sx), static_cast<int>(a.y * sy), static_cast<int>(a.w * sx),
          static_cast<int>(a.h * sy)};
}

}  // namespace

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Members are initialised in the header's order: clock_ has to stay declared before
// lastFrameStart_, whose first value comes from calling it.
WindowedRunner::WindowedRunner(Engine& engine, sdl::GameWindow& window, sdl::OpenAlOutput* sound,
                               const Options& options, std::vector<ScriptEvent> script, Clock clock)
    : engine_(engine),
      window_(window),
      sound_(sound),
      options_(options),
      input_(std::move(script)),
      screenshots_(options.screenshots),
      clock_(std::move(clock)),
      lastFrameStart_(clock_()),
      pacer_(window.HasVsync(), 1.0 / (options.fpsGiven ? options.fps : window.RefreshRate())) {
  engine_.SetRenderer(&window_.Renderer());
  input_.AttachTo(engine_, scriptAction_);
}

WindowedRunner::~WindowedRunner() {
  engine_.SetInputSource(nullptr);
  engine_.SetRenderer(nullptr);
}

bool WindowedRunner::RunOneFrame() {
  if (engine_.QuitRequested()) return false;
  const bool wasInBackground = window_.InBackground();
  window_.PumpEvents(engine_);
  if (window_.InBackground() != wasInBackground) {
    if (sound_) sound_->Suspend(window_.InBackground());
    // The time away is not a frame step.
    lastFrameStart_ = clock_();
  }
  // Asked again because the events just pumped may have requested the quit.
  if (engine_.QuitRequested()) return false;
  if (window_.InBackground()) return true;

  const double now = clock_();
  // Read before FrameStarted(), which may give up on vsync, so the message is logged just on the
  // pass where that changes.
  const bool reliedOnVsync = pacer_.ReliesOnVsync();
  pacer_.FrameStarted(now);
  if (reliedOnVsync && !pacer_.ReliesOnVsync())
    engine_.GetLog().Info("The window's present does not wait for the display; paced by the frame rate");
  // A 2 s gap becomes a step of 1/3 s, and the rest is dropped rather than caught up, since
  // lastFrameStart_ moves to now.
  const auto step = static_cast<float>(std::clamp(now - lastFrameStart_, 0.0, kLongestFrameStep));
  lastFrameStart_ = now;
  const double frameTime = engine_.GetTime().realtimeSinceStartup + step;
  engine_.Step(step);
  // SaveDue() stands left of the && so it still runs after an earlier failure, while one failure
  // keeps the flag false. Saving comes before Present(), after which SDL no longer guarantees the
  // drawn contents.
  screenshotsFine_ = screenshots_.SaveDue(frameTime, [this](const std::string& file, std::string& error) {
                       return window_.SaveFrame(file, error);
                     }) && screenshotsFine_;
  window_.Present();
  EndRunIfDue(engine_, scriptAction_, options_);
  return !engine_.QuitRequested();
}

void WindowedRunner::WaitForNextFrame() {
  if (window_.InBackground()) {
    window_.WaitForEvent(kBackgroundWaitMs);
    return;
  }
  const double wait = pacer_.Wait(clock_(), engine_.TargetFrameRate());
  if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

int WindowedRunner::Run() {
  while (RunOneFrame()) WaitForNextFrame();
  return Finish();
}

int WindowedRunner::Finish() {
  // Called before the flag is tested, so missed screenshots are reported even when another could
  // not be written.
  const bool allTaken = screenshots_.ReportMissed(engine_.GetTime().realtimeSinceStartup);
  return screenshotsFine_ && allTaken ? 0 : 1;
}

int RunWindowed(const Options& options, std::vector<ScriptEvent> script, const EngineStarter& startEngine,
                const Clock& clock) {
  sdl::WindowSettings settings;
  settings.width = options.screenWidth;
  settings.height = options.screenHeight;
  sdl::GameWindow::OpenResult opened = sdl::GameWindow::Open(settings);
  if (!opened.window) {
    if (opened.noDisplay) {
      std::fprintf(stderr, "kidcards: no display to open a window on (%s); run it headless instead, "
                   "e.g. with --headless --seconds 5 --screenshot 2:shot.png\n",
                   opened.error.c_str());
    } else {
      std::fprintf(stderr, "kidcards: %s\n", opened.error.c_str());
    }
    return 2;
  }
  sdl::GameWindow& window = *opened.window;

  Screen screen;
  screen.Resize(window.DrawableWidth(), window.DrawableHeight());
  screen.dpi = window.Dpi();
  screen.safeArea = ScaledSafeArea(options, screen.width, screen.height);
#ifdef __EMSCRIPTEN__
  // The page's animation frames start the engine and drive the game from here on;
  // main() returns and the page keeps the game.
  (void)clock;
  // This 0 means handed over, not finished. The options are copied on the way, as the caller's may
  // be gone when later frames read them.
  RunInBrowser(std::move(opened.window), startEngine, screen, options, std::move(script));
  return 0;
#else
  std::unique_ptr<Engine> engine = startEngine(screen);
  if (!engine) return 2;
  if (!window.HasVsync())
    engine->GetLog().Info("Drawing with SDL's " + window.RendererName() + " renderer, paced by the frame rate");
  sdl::OpenAlOutput sound(engine->GetLog());
  if (!sound.HasDevice()) engine->GetNotices().Note("No sound device was found: the game plays without sound.");
  engine->Audio().SetOutput(&sound);
  engine->SetMicrophone(std::make_unique<sdl::SdlMicrophone>());
  int exitCode = 0;
  {
    WindowedRunner runner(*engine, window, &sound, options, std::move(script), clock);
    exitCode = runner.Run();
  }
  // The engine outlives `sound`, a later local, so it must let go of the output first.
  engine->Audio().SetOutput(nullptr);
  engine->SetMicrophone(nullptr);  // closed while SDL is still up
  if (!TraceFileWritten(*engine, options)) exitCode = 1;
  return exitCode;
#endif
}

}  // namespace kc::app
