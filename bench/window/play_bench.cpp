// The real game in a real window, as `kidcards` runs it (same options), timing
// every frame by the loop's own clock: prints how long the game took to be ready
// for its first frame (window, renderer, engine and first scene) and that first
// frame, the longest frame, when it came, the frames that took longer than 50 ms,
// and the process's peak resident memory.
//
//   build/release/kidcards_play_bench --script tests/fixtures/play/first_run.txt --seconds 40
//   build/release/kidcards_play_bench --script tests/fixtures/play/every_screen.txt --seconds 50
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/app_setup.h"
#include "app/command_line.h"
#include "app/game_registry.h"
#include "app/input_script.h"
#include "app/windowed_runner.h"

using namespace kc;
using namespace kc::app;

int main(int argc, char** argv) {
  const double processStart = SteadySeconds();
  ParseResult parsed = ParseCommandLine(argc, argv);
  if (!std::holds_alternative<Options>(parsed)) {
    std::fprintf(stderr, "kidcards_play_bench: takes kidcards' own options\n");
    return 2;
  }
  const Options& options = std::get<Options>(parsed);
  std::vector<ScriptEvent> script;
  if (options.scriptFile) {
    ScriptParseResult loaded = LoadInputScript(*options.scriptFile);
    if (auto* error = std::get_if<ScriptError>(&loaded)) {
      std::fprintf(stderr, "kidcards_play_bench: %s\n", error->message.c_str());
      return 2;
    }
    script = std::get<std::vector<ScriptEvent>>(std::move(loaded));
  }
  std::string sceneError;
  const std::string firstScene = FirstSceneName(options.assetsDir, sceneError);
  if (firstScene.empty()) {
    std::fprintf(stderr, "kidcards_play_bench: %s\n", sceneError.c_str());
    return 2;
  }

  // Each frame begins with one reading of the clock, so the gaps between readings
  // are the frames (drawing, presenting and the wait for the next one included).
  std::vector<double> starts;
  starts.reserve(1 << 16);
  const Clock clock = [&starts] {
    starts.push_back(SteadySeconds());
    return starts.back();
  };
  const int code = RunWindowed(
      options, std::move(script),
      [&](const Screen& screen) -> std::unique_ptr<Engine> {
        EngineConfig config = MakeEngineConfig(options);
        config.screen = screen;
        auto engine = std::make_unique<Engine>(config);
        RegisterGameComponents(engine->Registry());
        if (!engine->LoadFirstScene(firstScene)) return nullptr;
        return engine;
      },
      clock);

  double longest = 0, longestAt = 0;
  int overBudget = 0;
  std::string slow;  // "at s: ms" of each frame over 50 ms
  for (std::size_t i = 1; i < starts.size(); ++i) {
    const double frame = starts[i] - starts[i - 1];
    if (frame > 0.050) {
      ++overBudget;
      char note[64];
      std::snprintf(note, sizeof note, "%s%.2f s: %.1f ms", slow.empty() ? "" : ", ", starts[i - 1] - starts.front(),
                    frame * 1000);
      slow += note;
    }
    if (frame > longest) {
      longest = frame;
      longestAt = starts[i - 1] - starts.front();
    }
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // starts[0] is read as the loop is made, starts[1] as the first frame begins.
  if (starts.size() > 2)
    std::printf("ready after %.1f ms (window, renderer, engine, first scene); first frame %.1f ms\n",
                (starts[0] - processStart) * 1000, (starts[2] - starts[1]) * 1000);
  std::printf("frames: %zu; longest %.1f ms, beginning %.2f s into the run; frames over 50 ms: %d\n",
              starts.empty() ? 0 : starts.size() - 1, longest * 1000, longestAt, overBudget);
  if (!slow.empty()) std::printf("frames over 50 ms: %s\n", slow.c_str());
  std::printf("peak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
  return code;
}
