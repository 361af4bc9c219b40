// The windowed loop one pass at a time, in a small window of SDL's offscreen video
// driver (asked for by name, so it counts as a display), with a clock the test moves
// by hand.
#include "app/windowed_runner.h"

#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "platform/backend/sdl/game_window.h"
#include "platform/render/camera.h"
#include "support/engine_fixture.h"
#include "support/picture_file.h"

namespace kc::app {
namespace {

// Each test puts SDL events on the real queue, moves `now` on by hand and calls RunOneFrame, then
// looks at what reached the engine: its clock, screen, pointer, dropped files, logged events. The
// fixture opens a 60 by 100 window and builds the runner over it with a lambda that reads `now`,
// so time passes only where a test says so. PauseWatcher sits in the scene and keeps every pause
// call in order, which shows repeated calls as well as missing ones.
struct PauseWatcher : Component {
  KC_COMPONENT(PauseWatcher)
 public:
  static void Describe(TypeBuilder<PauseWatcher>&) {}
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
  std::vector<bool> pauses;
};
KC_DEFINE_COMPONENT(PauseWatcher)

void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

// The event is zeroed first, so its window id stays 0, which is no real SDL window's id; the tests
// count on the event being taken all the same.
void PushWindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  Push(e);
}

class WindowedLoopTest : public test::EngineTest {
 protected:
  // SDL reads this variable when its video starts, so it has to be set before the first window is
  // opened; the last argument replaces a value already there.
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
  static void TearDownTestSuite() { unsetenv("SDL_VIDEODRIVER"); }

  // If the window does not open, the assertion ends the set-up: the test body is skipped, but
  // TearDown still runs and resets empty pointers.
  void SetUp() override {
    sdl::WindowSettings settings;
    settings.width = 60;
    settings.height = 100;
    sdl::GameWindow::OpenResult opened = sdl::GameWindow::Open(settings);
    ASSERT_TRUE(opened.window) << opened.error;
    window = std::move(opened.window);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what opening the window said
    options.dataDir = data.Path().string();
    watcher = scene().CreateObject("watcher").AddComponent<PauseWatcher>();
    // The runner is built while `now` is 100. The first pass is expected to step by 0.02 once the
    // clock reads 100.02, so time counts from this moment.
    runner = std::make_unique<WindowedRunner>(engine(), *window, nullptr, options, std::vector<ScriptEvent>{},
                                              [this] { return now; });
  }
  // The runner was given the window by reference, so it goes first.
  void TearDown() override {
    runner.reset();
    window.reset();
  }

  double Realtime() { return engine().GetTime().realtimeSinceStartup; }

  // The test of `seconds` changes this after the runner is built and expects the run to end by it,
  // so the runner must read this object and not a copy.
  Options options;
  std::unique_ptr<sdl::GameWindow> window;
  std::unique_ptr<WindowedRunner> runner;
  PauseWatcher* watcher = nullptr;
  double now = 100;  // the clock the runner reads
};

// The passes add 0.02, then kLongestFrameStep in place of 5, then 0.016. The last shows that the
// time cut from the stall is dropped, not made up in later frames.
TEST_F(WindowedLoopTest, EachPassStepsByTheRealTimeSinceTheLastAndAStallIsCut) {
  now += 0.02;
  ASSERT_TRUE(runner->RunOneFrame());
  EXPECT_NEAR(Realtime(), 0.02, 1e-6);
  now += 5;  // the machine stalled
  ASSERT_TRUE(runner->RunOneFrame());
  EXPECT_NEAR(Realtime(), 0.02 + kLongestFrameStep, 1e-6);
  now += 0.016;
  ASSERT_TRUE(runner->RunOneFrame());
  EXPECT_NEAR(engine().GetTime().unscaledDeltaTime, 0.016, 1e-6);
  EXPECT_EQ(engine().GetTime().frameCount, 3);
}

// ForgetTimeAway comes after the clock has jumped and before the next pass, so that pass counts
// from 140.02 and steps by 0.016. Without the call the step would take in the 40 seconds, up to
// the cut. In all 0.02 + 0.016 = 0.036.
TEST_F(WindowedLoopTest, TimeForgottenAsSpentAwayIsNoFrameStep) {
  now += 0.02;
  ASSERT_TRUE(runner->RunOneFrame());
  now += 40;  // a browser page hidden for a while, its frames not run
  runner->ForgetTimeAway();
  now += 0.016;
  ASSERT_TRUE(runner->RunOneFrame());
  EXPECT_NEAR(engine().GetTime().unscaledDeltaTime, 0.016, 1e-6);
  EXPECT_NEAR(Realtime(), 0.036, 1e-6);
}

TEST_F(WindowedLoopTest, TheEnginesScreenIsTheWindowsDrawable) {
  now += 0.02;
  runner->RunOneFrame();
  EXPECT_EQ(engine().GetScreen().width, window->DrawableWidth());
  EXPECT_EQ(engine().GetScreen().height, window->DrawableHeight());
  EXPECT_EQ(window->DrawableWidth(), 60) << "offscreen windows have no high-DPI scale";
  EXPECT_EQ(window->DrawableHeight(), 100);
  EXPECT_EQ(engine().GetScreen().dpi, window->Dpi()) << "the display's density, or the default";
  EXPECT_GT(window->Dpi(), 0);
}

TEST_F(WindowedLoopTest, FilesDroppedOnTheWindowAreTheNextFramesDroppedFiles) {
  for (const char* path : {"/home/me/Grandma at home.jpg", "/home/me/dog.png"}) {
    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    // SDL leaves the dropped string to whoever takes the event, to be freed with SDL_free, so it
    // must come from SDL's allocator and not be a literal.
    drop.drop.file = SDL_strdup(path);
    Push(drop);
  }
  SDL_Event text{};
  text.type = SDL_DROPTEXT;
  text.drop.file = SDL_strdup("some dragged words");
  Push(text);
  now += 0.02;
  ASSERT_TRUE(runner->RunOneFrame());
  EXPECT_EQ(engine().DroppedFiles(), (std::vector<std::string>{"/home/me/Grandma at home.jpg", "/home/me/dog.png"}))
      << "files in the order they came; dragged text is no file";
  // Nothing new is dropped before this pass, so the list must be empty again: dropped files last
  // one frame.
  now += 0.02;
  ASSERT_TRUE(runner->RunOneFrame());
  EXPECT_TRUE(engine().DroppedFiles().empty());
}

// The pass that meets SDL_QUIT returns false without stepping a frame, so the count stays at 1,
// and a further pass returns false too.
TEST_F(WindowedLoopTest, ClosingTheWindowIsTheAppsOrderlyQuit) {
  now += 0.02;
  ASSERT_TRUE(runner->RunOneFrame());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  now += 0.02;
  EXPECT_FALSE(runner->RunOneFrame());
  ASSERT_TRUE(engine().QuitRequested());
  const auto quits = EventsNamed("quit");
  ASSERT_EQ(quits.size(), 1u);
  EXPECT_EQ(quits[0]["orderly"], true);
  EXPECT_TRUE(std::filesystem::exists(data.Path() / "settings.json")) << "an orderly quit saves";
  EXPECT_EQ(engine().GetTime().frameCount, 1) << "no frame after the quit";
  EXPECT_FALSE(runner->RunOneFrame());
}

// Only 0.02 before and 0.01 after count, 0.03 in all. The restoring pass runs at the same clock
// reading as the one before it, so the last step is measured from there and not from before the
// minute away.
TEST_F(WindowedLoopTest, MinimisingPausesTheAppAndTheTimeAwayIsNoFrameStep) {
  now += 0.02;
  runner->RunOneFrame();
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  now += 0.02;
  ASSERT_TRUE(runner->RunOneFrame());
  EXPECT_EQ(watcher->pauses, std::vector<bool>{true});
  EXPECT_EQ(engine().GetTime().frameCount, 1) << "no frames while minimised";

  now += 60;
  ASSERT_TRUE(runner->RunOneFrame());
  EXPECT_EQ(engine().GetTime().frameCount, 1);

  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  ASSERT_TRUE(runner->RunOneFrame());
  EXPECT_EQ(watcher->pauses, (std::vector<bool>{true, false}));
  now += 0.01;
  runner->RunOneFrame();
  EXPECT_NEAR(Realtime(), 0.03, 1e-6) << "the minute away does not count";
}

// Being minimised and being in the background are two reasons to pause. Components hear `true`
// once when either begins and `false` only when both have ended, so the foreground event alone
// resumes nothing.
TEST_F(WindowedLoopTest, GoingToTheBackgroundPausesOnceEvenWhenAlsoMinimised) {
  SDL_Event background{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  Push(background);
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  runner->RunOneFrame();
  EXPECT_TRUE(window->InBackground());
  EXPECT_EQ(watcher->pauses, std::vector<bool>{true});

  SDL_Event foreground{};
  foreground.type = SDL_APP_DIDENTERFOREGROUND;
  Push(foreground);
  runner->RunOneFrame();
  EXPECT_TRUE(window->InBackground()) << "still minimised";
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  runner->RunOneFrame();
  EXPECT_FALSE(window->InBackground());
  EXPECT_EQ(watcher->pauses, (std::vector<bool>{true, false}));
}

// SDL counts y down from the top and the engine counts it up from the bottom: in a window 100
// high, y 20 becomes 100 - 20 = 80, while x stays 10.
TEST_F(WindowedLoopTest, AClickReachesTheEnginesPointerFromTheLowerLeft) {
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.x = 10;
  press.button.y = 20;
  Push(press);
  now += 0.02;
  runner->RunOneFrame();
  const Pointer& pointer = engine().GetPointer();
  EXPECT_TRUE(pointer.WentDown());
  EXPECT_FLOAT_EQ(pointer.Position().x, 10);
  EXPECT_FLOAT_EQ(pointer.Position().y, 80);
}

// The clock stands at 0.02 and 0.04 after the first two passes, under the 0.05 allowed; the third
// reaches 0.06 and ends the run.
TEST_F(WindowedLoopTest, SecondsEndTheRunInAnOrderlyWay) {
  options.seconds = 0.05;
  for (int i = 0; i < 2; ++i) {
    now += 0.02;
    ASSERT_TRUE(runner->RunOneFrame());
  }
  now += 0.02;
  EXPECT_FALSE(runner->RunOneFrame());
  ASSERT_EQ(EventsNamed("quit").size(), 1u);
  EXPECT_EQ(EventsNamed("quit")[0]["orderly"], true);
  EXPECT_EQ(runner->Finish(), 0);
}

// The shot is due at 0.03, so the pass at 0.02 writes nothing and the one at 0.04 writes the file.
// It is read back before Finish, so it must be written during that pass.
TEST_F(WindowedLoopTest, AScreenshotSavesTheFrameDrawnInTheWindow) {
  SceneObject& eye = scene().CreateObject("Main Camera");
  eye.SetPosition({0, 0, -10});
  eye.AddComponent<Camera>()->background = {1, 0, 0, 1};
  const auto file = data.Path() / "shot.png";
  options.screenshots = {{0.03, file.string()}};
  // Assigning the new runner directly would build it while the old one still lived, and the old
  // one's destructor would then run after the new one had set itself up.
  runner.reset();  // the new runner takes the engine's renderer over
  runner = std::make_unique<WindowedRunner>(engine(), *window, nullptr, options, std::vector<ScriptEvent>{},
                                            [this] { return now; });
  now += 0.02;
  runner->RunOneFrame();
  EXPECT_FALSE(std::filesystem::exists(file)) << "not before its time";
  now += 0.02;
  runner->RunOneFrame();
  const test::Picture shot = test::ReadPicture(file);
  ASSERT_EQ(shot.width, 60);
  ASSERT_EQ(shot.height, 100);
  EXPECT_EQ(shot.At(0, 0)[0], 255);
  EXPECT_EQ(shot.At(0, 0)[1], 0) << "the camera's red background";
  EXPECT_EQ(runner->Finish(), 0);
}

}  // namespace
}  // namespace kc::app
