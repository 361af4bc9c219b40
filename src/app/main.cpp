// kidcards: parse the command line, make the engine, load the first scene, run.
#include <cstdio>
#include <memory>
#include <variant>

#include "app/app_setup.h"
#include "app/asset_search.h"
#include "app/command_line.h"
#include "app/game_registry.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "platform/audio/clip_decoder.h"
#include "platform/audio/microphone.h"
#include "platform/core/engine.h"
#include "settings/access_settings.h"

#ifdef KC_HAVE_SDL
#include "app/windowed_runner.h"
#include "platform/backend/sdl/offscreen_canvas.h"
#endif

using namespace kc;
using namespace kc::app;

namespace {

// The engine with the game's components and the first scene loaded; null after one
// line on stderr when that cannot be done.
std::unique_ptr<Engine> StartEngine(const EngineConfig& config, const Options& options, const std::string& firstScene) {
  // The engine is owned here until it is returned, so each failure below also destroys the
  // part-built engine.
  auto engine = std::make_unique<Engine>(config);
  // The trace file is opened before the other steps, so that whatever they emit can reach it.
  if (options.traceFile && !engine->GetTrace().OpenFile(*options.traceFile)) {
    std::fprintf(stderr, "kidcards: cannot write the trace file \"%s\"\n", options.traceFile->c_str());
    return nullptr;
  }
  CheckDataFolderWritable(*engine, config.dataDir);
  // Must come before LoadFirstScene, because the scene's content names these components.
  RegisterGameComponents(engine->Registry());
  SetUpAccess(*engine);
  if (!engine->LoadFirstScene(firstScene)) {
    std::fprintf(stderr, "kidcards: cannot load the first scene \"%s\"\n", firstScene.c_str());
    return nullptr;
  }
  return engine;
}

}  // namespace

// Returns 0 after printing help or the version, 2 when the run cannot be started, and otherwise
// the result of the run. The script, the microphone clip and the scene name are checked before an
// engine is made, so a mistake in them is reported early.
int main(int argc, char** argv) {
  ParseResult parsed = ParseCommandLine(argc, argv);
  if (auto* help = std::get_if<HelpRequest>(&parsed)) {
    std::fputs(help->text.c_str(), stdout);
    return 0;
  }
  if (auto* version = std::get_if<VersionRequest>(&parsed)) {
    std::fputs(version->text.c_str(), stdout);
    return 0;
  }
  if (auto* error = std::get_if<CommandLineError>(&parsed)) {
    std::fprintf(stderr, "kidcards: %s\n", error->message.c_str());
    return 2;
  }
  // A reference and not a copy: the run length and assets folder filled in below are written to
  // the same options that the engine and the run receive. std::get throws if `parsed` holds
  // anything else, so the cases above have to return first.
  Options& options = std::get<Options>(parsed);
  // Without a time limit or a quit from the script, a headless run would go on until the game
  // itself asked to quit, so a default length is set and announced.
  if (const std::optional<double> seconds = DefaultHeadlessSeconds(options)) {
    options.seconds = seconds;
    std::fprintf(stderr, "kidcards: running headless for %g seconds (--seconds S, or a --script that quits, says how long)\n",
                 *seconds);
  }
  // A folder given by the user is taken as it is; the search starts from the executable's folder
  // only when none was given.
  if (options.assetsDir.empty()) {
    std::string searchError;
    options.assetsDir = FindAssetsDir(ExecutableDir(argv[0]), searchError);
    if (options.assetsDir.empty()) {
      std::fprintf(stderr, "kidcards: %s\n", searchError.c_str());
      return 2;
    }
  }

  std::vector<ScriptEvent> script;
  if (options.scriptFile) {
    ScriptParseResult loaded = LoadInputScript(*options.scriptFile);
    if (auto* error = std::get_if<ScriptError>(&loaded)) {
      std::fprintf(stderr, "kidcards: %s\n", error->message.c_str());
      return 2;
    }
    // Moves the events out instead of copying them. The error case has returned by now, so
    // `loaded` holds the events.
    script = std::get<std::vector<ScriptEvent>>(std::move(loaded));
  }
  ClipPtr microphoneClip;
  if (options.microphoneFile) {
    DecodeResult decoded = DecodeClipFile(*options.microphoneFile);
    if (!decoded.Ok()) {
      std::fprintf(stderr, "kidcards: --microphone: %s\n", decoded.error.c_str());
      return 2;
    }
    // The clip stays null when no file was asked for, which is what the later tests of
    // microphoneClip look at.
    microphoneClip = decoded.clip;
  }
  std::string sceneError;
  const std::string firstScene = FirstSceneName(options.assetsDir, sceneError);
  // An empty name is the sign of failure, and the reason is then in sceneError.
  if (firstScene.empty()) {
    std::fprintf(stderr, "kidcards: %s\n", sceneError.c_str());
    return 2;
  }

#ifdef KC_HAVE_SDL
  if (!options.headless) {
    // Kept by value: in the browser the engine starts after main() has returned.
    return RunWindowed(options, std::move(script), [options, firstScene](const Screen& screen) {
      EngineConfig config = MakeEngineConfig(options);
      // Replaces the screen from the options with the one the window reports. It has to be set
      // before StartEngine, which builds the engine from this config.
      config.screen = screen;
      return StartEngine(config, options, firstScene);
    });
  }
  std::unique_ptr<Engine> engine = StartEngine(MakeEngineConfig(options), options, firstScene);
  if (!engine) return 2;
  // Set once the first scene is loaded but before the first step.
  if (microphoneClip) engine->SetMicrophone(std::make_unique<ClipMicrophone>(microphoneClip));
  // Locals are destroyed in reverse order, so the canvas goes before the engine. That works
  // because RunHeadless takes the renderer off the engine before it returns.
  sdl::OffscreenCanvas canvas;
  // The same canvas draws and saves, so SavePng writes the frame that Step has just drawn.
  const FrameCapture capture{&canvas, [&canvas](const std::string& file, std::string& error) {
                               return canvas.SavePng(file, error);
                             }};
  return RunHeadless(*engine, options, std::move(script), capture);
#else
  if (!options.headless) {
    std::fprintf(stderr, "kidcards: this build has no window; run it with --headless, e.g. --headless --seconds 5\n");
    return 2;
  }
  // Refused at once, because without a renderer no shot would ever be taken, and the end of the
  // run would report each one as a time it did not reach.
  if (!options.screenshots.empty()) {
    std::fprintf(stderr, "kidcards: --screenshot needs the drawing backend, which this build does not have\n");
    return 2;
  }
  std::unique_ptr<Engine> engine = StartEngine(MakeEngineConfig(options), options, firstScene);
  if (!engine) return 2;
  if (microphoneClip) engine->SetMicrophone(std::make_unique<ClipMicrophone>(microphoneClip));
  // The default capture has no renderer, so no frame is drawn and only a trace failure can make
  // the result 1.
  return RunHeadless(*engine, options, std::move(script));
#endif
}
