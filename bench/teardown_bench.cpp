// Tearing a scene down (a scene change): the busy scene's objects, each with a
// sprite view, a box hit area and a component with running tweens, at 200, 2,000
// and 20,000 objects, as separate roots and as the children of one root, so the
// cost per object shows whether teardown stays linear.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "busy_scene.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace {

using namespace kc;

enum Shape { kRoots = 0, kOneParent = 1 };

void BM_SceneTeardown(benchmark::State& state) {
  const auto dataDir = std::filesystem::temp_directory_path() / "kidcards-bench";
  EngineConfig config;
  config.dataDir = dataDir.string();
  config.echoLog = false;
  const int objects = static_cast<int>(state.range(0));
  const auto shape = static_cast<Shape>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<Engine>(config);
    bench::BuildBusyScene(*engine, nullptr, objects);
    if (shape == kOneParent) {
      Scene& scene = engine->GetScene();
      SceneObject& parent = scene.CreateObject("board");
      for (SceneObject* root : std::vector<SceneObject*>(scene.Roots()))
        if (root != &parent && root->Name() == "item") root->SetParent(&parent, true);
    }
    engine->Step(1.0f / 60);  // started, tweens running
    state.ResumeTiming();
    engine->GetScene().Clear();
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = objects;
  state.counters["per_object"] =
      benchmark::Counter(objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneTeardown)
    ->ArgNames({"objects", "one_parent"})
    ->ArgsProduct({{200, bench::kBusyObjects, 20000}, {kRoots, kOneParent}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
