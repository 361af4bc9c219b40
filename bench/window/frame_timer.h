#pragma once
// The windowed benchmarks' clock: each frame's CPU time from its start to just
// before the present, over a fixed number of frames after a warm-up, printed in
// one line the runner reads. It is the calling thread's own CPU time, not the
// wall clock: Mesa's llvmpipe rasterises the previous frame on threads of its own
// meanwhile, and on a busy machine other programs take the core too; either would
// count as the frame's time on a wall clock.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace kc::bench {

constexpr int kWindowWidth = 1080;
constexpr int kWindowHeight = 1920;
constexpr int kWarmUpFrames = 60;  // textures uploaded, every tween running
constexpr int kTimedFrames = 600;
constexpr float kFrameStep = 1.0f / 60;  // both programs animate on the same fixed step

class FrameTimer {
 public:
  FrameTimer() { frames_.reserve(kTimedFrames); }
  void Start() { start_ = ThreadMilliseconds(); }
  void StopBeforePresent() { frames_.push_back(ThreadMilliseconds() - start_); }
  // "NAME: cpu per frame before present: median M ms, mean A ms, p90 P ms, max X ms (N frames)"
  void Print(const char* name) const {
    std::vector<double> sorted = frames_;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double f : sorted) sum += f;
    const std::size_t n = sorted.size();
    if (n == 0) return;
    const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    std::printf("%s: cpu per frame before present: median %.4f ms, mean %.4f ms, p90 %.4f ms, max %.4f ms (%zu frames)\n",
                name, median, sum / n, sorted[n * 9 / 10], sorted.back(), n);
  }

 private:
  static double ThreadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  }
  double start_ = 0;
  std::vector<double> frames_;
};

}  // namespace kc::bench
