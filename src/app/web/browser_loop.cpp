#include "app/web/browser_loop.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "app/headless_runner.h"
#include "app/windowed_runner.h"
#include "platform/audio/audio_system.h"
#include "platform/backend/sdl/game_window.h"
#include "platform/backend/sdl/openal_output.h"
#include "platform/assets/assets.h"
#include "platform/backend/web/browser_page.h"
#include "platform/backend/web/browser_storage.h"
#include "platform/backend/web/screen_news.h"
#include "platform/backend/web/web_asset_arrivals.h"
#include "platform/backend/web/web_pack_exchange.h"
#include "platform/backend/web/web_microphone.h"
#include "platform/backend/web/web_photo_picker.h"
#include "platform/backend/web/web_text_input.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "corner/scr_Corner.h"
#include "screens/menu_screen_id.h"
#include "screens/scr_FiniteStateMachine.h"
#include "screens/scr_screenCategorySelection.h"
#include "settings/scr_GrownUpGate.h"

namespace kc::app {

namespace {

// Everything the page keeps running, in the order it is made.
struct BrowserGame {
  BrowserGame(std::unique_ptr<sdl::GameWindow> w, std::unique_ptr<Engine> e, const Options& o,
              std::vector<ScriptEvent> script)
      : options(o),
        window(std::move(w)),
        engine(std::move(e)),
        sound(engine->GetLog()),
        runner(*engine, *window, &sound, options, std::move(script)),
        visibility([this](bool hidden) { SetHidden(hidden); }),
        finder([this](const std::string& name) { return ObjectScreenPoint(*engine, name); }),
        textInput([this](const TextEvent& typed) { engine->QueueTextEvent(typed); }),
        // Files are decoded ahead in idle time, in tasks of their own: in the
        // frame's task they made the splash's frames long ones.
        preparing([this](double milliseconds) {
          const double slice = std::clamp(milliseconds, 1.0, kPrepareMs);
          return engine->PrepareFilesFor(std::chrono::microseconds(static_cast<long>(slice * 1000)));
        }) {
    engine->SetPreparingInSteps(false);
    engine->Audio().SetOutput(&sound);
    engine->SetMicrophone(std::make_unique<web::WebMicrophone>());
    // A picked photo reaches the game the way a file dropped on a window does.
    engine->SetPhotoPicker(std::make_unique<web::WebPhotoPicker>(
        [this](const std::string& path) { engine->QueueDroppedFile(path); }));
    // The settings and own decks are written atomically in the in-memory file
    // system; the copy to IndexedDB follows each write.
    engine->SetDataStorage(std::make_unique<web::BrowserStorage>());
    engine->SetPackExchange(std::make_unique<web::WebPackExchange>());
    web::UnlockAudioOnFirstGesture();
    engine->GetAssets().SetArrivals(std::make_unique<web::WebAssetArrivals>());
  }

  // What the page hears of the game: being between games (an update takes over
  // there), the grown-ups' gate opening (the offline voice is fetched) and the
  // corner's list of decks showing (the page adds how to install the game).
  // Looked for a few times a second, not every frame.
  void WatchScreens() {
    if (++framesSinceLook < kLookEveryFrames) return;
    framesSinceLook = 0;
    const Scene& scene = engine->GetScene();
    if (!machine.Get()) machine = Ref<scr_FiniteStateMachine>(scene.FindComponent<scr_FiniteStateMachine>());
    const scr_FsmBaseState* screen = machine.Get() ? machine->CurrentState().Get() : nullptr;
    const int id = screen ? screen->id : -1;
    if (id != screenId) {
      cameHome = id == SCREEN_CATEGORY && screenId == SCREEN_GAME;
      screenId = id;
    }
    // The board after a game: the child went home, and nothing is on its way in
    // until a deck is chosen. A grown-up in the corner or at its gate is never
    // interrupted.
    const auto* board = dynamic_cast<const scr_screenCategorySelection*>(screen);
    const bool grownUp = scene.FindComponent<scr_GrownUpGate>() || scene.FindComponent<scr_Corner>();
    const bool between = !grownUp && (id == SCREEN_START || (cameHome && board && !board->selectedGame));
    if (between != wasBetween) web::BetweenGames(between);
    wasBetween = between;
    if (!voiceAsked && scene.FindComponent<scr_GrownUpGate>()) {
      engine->GetAssets().Hurry(kOfflineVoice);
      voiceAsked = true;
    }
    const scr_Corner* corner = scene.FindComponent<scr_Corner>();
    const bool deckList = corner && corner->Showing() == scr_Corner::View::Decks && !corner->CardEditorOpen();
    if (deckList != wasDeckList) web::CornerDeckListShowing(deckList);
    wasDeckList = deckList;
  }

  // Inside the browser's own event: no animation frame runs while the page is
  // hidden, and a closing tab gets no more.
  void SetHidden(bool hidden) {
    engine->Pause(hidden);
    sound.Suspend(hidden);
    if (!hidden) cameBack = true;
  }

  void RunFrame() {
    if (cameBack) {
      runner.ForgetTimeAway();
      cameBack = false;
    }
    const bool running = runner.RunOneFrame();
    textInput.Follow(engine->GetKeyboard());
    WatchScreens();
    // A trace to the console shows each frame's events as they happen.
    engine->GetTrace().Flush();
    if (!drawn) {
      drawn = true;
      web::FirstFrameDrawn();
    }
    if (running) return;
    emscripten_cancel_main_loop();
    const int exitCode = runner.Finish();
    engine->GetLog().Info("The game has ended (exit code " + std::to_string(exitCode) + ")");
  }

  const Options options;  // the runner keeps a reference
  std::unique_ptr<sdl::GameWindow> window;
  std::unique_ptr<Engine> engine;
  sdl::OpenAlOutput sound;
  WindowedRunner runner;
  web::PageVisibility visibility;
  web::ObjectFinder finder;
  web::WebTextInput textInput;
  static constexpr double kPrepareMs = 4;  // of an idle period, at most (and one file)
  web::IdleWork preparing;
  bool cameBack = false;  // the page was hidden since the last frame
  bool drawn = false;     // a frame is on the screen
  static constexpr int kLookEveryFrames = 10;
  // The offline voice's file, in the asset folder's terms (page.js writes it there).
  static constexpr const char* kOfflineVoice = "voice/cmu_us_slt.flitevox";
  int framesSinceLook = 0;
  Ref<scr_FiniteStateMachine> machine;
  int screenId = -1;     // the screen last looked at
  bool cameHome = false;  // it is the board, shown after the game
  bool wasBetween = false;
  bool voiceAsked = false;
  bool wasDeckList = false;
};

}  // namespace

namespace {

// The game's start, a piece an animation frame, then the game itself. The pieces
// are the long ones: the engine with its first scene, then the sound device (a
// WebAudio context takes tens of milliseconds to make); the window was opened
// before, in main().
struct BrowserStart {
  void RunFrame() {
    if (game) return game->RunFrame();
    if (!engine) {
      engine = startEngine(screen);
      if (engine) return;
      // The starter has said why on stderr, which the page shows.
      emscripten_cancel_main_loop();
      return;
    }
    if (!window->HasVsync())
      engine->GetLog().Info("Drawing with SDL's " + window->RendererName() + " renderer, paced by the frame rate");
    game = std::make_unique<BrowserGame>(std::move(window), std::move(engine), options, std::move(script));
  }

  std::unique_ptr<sdl::GameWindow> window;
  EngineStarter startEngine;
  Screen screen;
  Options options;
  std::vector<ScriptEvent> script;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<BrowserGame> game;
};

}  // namespace

void RunInBrowser(std::unique_ptr<sdl::GameWindow> window, EngineStarter startEngine, const Screen& screen,
                  const Options& options, std::vector<ScriptEvent> script) {
  // Never freed: the page ends it.
  auto* start = new BrowserStart{std::move(window), std::move(startEngine), screen, options, std::move(script), {}, {}};
  // 0 frames a second: the browser's animation frames, in step with the display.
  emscripten_set_main_loop_arg([](void* s) { static_cast<BrowserStart*>(s)->RunFrame(); }, start, 0, false);
}

}  // namespace kc::app
