// One headless frame of a busy scene: 2,000 objects (and 200 to 20,000, to show the
// cost per object stays flat), each with a sprite view, a box hit area, an
// easeOutBack scale tween and a position tween that restart when they complete,
// plus one pointer ray cast a frame against all of them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "busy_scene.h"
#include "platform/core/engine.h"

namespace {

using namespace kc;

// A busy scene in its steady state: start-up steps, then a second of frames, so
// every tween has completed and restarted at least once.
class SteadyBusyScene {
 public:
  explicit SteadyBusyScene(int objects) : engine_(Config()) {
    bench::BuildBusyScene(engine_, nullptr, objects);
    for (int frame = 0; frame < 60; ++frame) Step();
  }
  void Step() { engine_.Step(1.0f / 60); }

 private:
  static EngineConfig Config() {
    EngineConfig config;
    config.dataDir = (std::filesystem::temp_directory_path() / "kidcards-bench").string();
    config.echoLog = false;
    return config;
  }
  Engine engine_;
};

void CountPerObject(benchmark::State& state, int objects) {
  state.counters["objects"] = objects;
  state.counters["per_object"] =
      benchmark::Counter(objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_HeadlessFrame(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  SteadyBusyScene scene(objects);
  for (auto _ : state) scene.Step();
  CountPerObject(state, objects);
}
BENCHMARK(BM_HeadlessFrame)->Arg(bench::kBusyObjects)->Arg(200)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The same frame as a window has it: between two frames the present (the
// driver's work on the game's thread) pushes the game's data out of the core's
// own caches, here by a pass over more memory than they hold, outside the timing.
void BM_HeadlessFrameCold(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  SteadyBusyScene scene(objects);
  std::vector<unsigned char> other(4u << 20);
  unsigned char sum = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (std::size_t i = 0; i < other.size(); i += 64) sum = static_cast<unsigned char>(sum + ++other[i]);
    state.ResumeTiming();
    scene.Step();
  }
  benchmark::DoNotOptimize(sum);
  CountPerObject(state, objects);
}
BENCHMARK(BM_HeadlessFrameCold)->Arg(bench::kBusyObjects)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
