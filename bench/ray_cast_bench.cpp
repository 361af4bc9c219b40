// The pointer's ray cast alone against the busy scene's hit areas, timed after
// each frame's step has moved and rescaled their objects (as in the game, where
// the cast follows the tweens), at 200 to 20,000 objects.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "busy_scene.h"
#include "platform/core/engine.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"

namespace {

using namespace kc;

void BM_RayCast(benchmark::State& state) {
  EngineConfig config;
  config.dataDir = (std::filesystem::temp_directory_path() / "kidcards-bench").string();
  config.echoLog = false;
  Engine engine(config);
  const int objects = static_cast<int>(state.range(0));
  bench::BuildBusyScene(engine, nullptr, objects);
  engine.Step(1.0f / 60);
  const Ray ray = engine.MainCamera()->ScreenPointToRay(engine.GetPointer().Position());
  int hits = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine.Step(1.0f / 60);
    state.ResumeTiming();
    hits += engine.GetPhysics().RayCast(ray) ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
  state.counters["per_object"] =
      benchmark::Counter(objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RayCast)->Arg(bench::kBusyObjects)->Arg(200)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
