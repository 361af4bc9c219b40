// The benchmarks' busy scene (busy_scene.h), drawn every
// frame through the SDL backend's software renderer into an offscreen canvas at a
// full-HD portrait size. Prints the mean and median of 600 timed frames; each
// frame's time is the whole Step, drawing included.
//
//   build/release/kidcards_draw_bench [ASSETS_DIR]   (default: assets)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "busy_scene.h"
#include "platform/assets/assets.h"
#include "platform/backend/sdl/offscreen_canvas.h"
#include "platform/core/engine.h"

namespace {

using namespace kc;

constexpr int kWarmUpFrames = 30;  // texture cache filled, first tweens started
constexpr int kTimedFrames = 600;
constexpr const char* kPicture = "pictures/count_marker.png";

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const auto dataDir = std::filesystem::temp_directory_path() / "kidcards-draw-bench";
  EngineConfig config;
  config.assetsDir = argc > 1 ? argv[1] : "assets";
  config.dataDir = dataDir.string();
  config.echoLog = false;
  Engine engine(config);

  std::string error;
  const SpritePtr picture = engine.GetAssets().LoadSprite(kPicture, bench::kPixelsPerUnit, {0.5f, 0.5f}, error);
  if (!picture) {
    std::fprintf(stderr, "kidcards_draw_bench: %s (pass the assets folder as the argument)\n", error.c_str());
    return 2;
  }

  bench::Picker& picker = bench::BuildBusyScene(engine, picture);
  sdl::OffscreenCanvas canvas;
  engine.SetRenderer(&canvas);
  for (int i = 0; i < kWarmUpFrames; ++i) engine.Step(1.0f / 60);

  std::vector<double> frameMs;
  frameMs.reserve(kTimedFrames);
  for (int i = 0; i < kTimedFrames; ++i) {
    const auto start = std::chrono::steady_clock::now();
    engine.Step(1.0f / 60);
    frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  engine.SetRenderer(nullptr);

  const double mean = std::accumulate(frameMs.begin(), frameMs.end(), 0.0) / frameMs.size();
  std::printf("%d objects at %dx%d, %d frames drawn with SDL's software renderer\n", bench::kBusyObjects,
              engine.GetScreen().width, engine.GetScreen().height, kTimedFrames);
  std::printf("frame time: mean %.3f ms, median %.3f ms, min %.3f ms, max %.3f ms\n", mean, Median(frameMs),
              *std::min_element(frameMs.begin(), frameMs.end()), *std::max_element(frameMs.begin(), frameMs.end()));
  std::printf("sprites drawn in the last frame: %d; frames whose ray hit: %d\n", canvas.LastFrame().sprites,
              picker.Hits());
  return 0;
}
