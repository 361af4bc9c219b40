#pragma once
// The windowed benchmarks' clock: each frame's wall-clock time from the start of
// its update to just before the present, over a fixed number of frames after a
// warm-up, printed in one line the runner reads; and the program's resident
// memory. Run pinned to cores of their own (taskset), so other programs' load
// does not land in the figure; Mesa's llvmpipe rasterises on threads of its own,
// after the present.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace kc::bench {

constexpr int kWindowWidth = 1080;
constexpr int kWindowHeight = 1920;
constexpr int kWarmUpFrames = 60;  // textures uploaded, every tween restarted at least once
constexpr float kFrameStep = 1.0f / 60;  // both programs animate on the same fixed step

// Frames timed for `sprites` sprites: fewer for the largest counts, whose every
// present takes llvmpipe long to rasterise, so a run stays within a minute.
inline int TimedFrames(int sprites) { return sprites > 20000 ? 90 : sprites > 2000 ? 300 : 600; }

// The sprite count from the command line's second argument, or `fallback`.
inline int SpritesArgument(int argc, char** argv, int fallback) {
  const int n = argc > 2 ? std::atoi(argv[2]) : fallback;
  return n > 0 ? n : fallback;
}

class FrameTimer {
 public:
  explicit FrameTimer(int frames) { frames_.reserve(static_cast<std::size_t>(frames)); }
  void Start() { start_ = Milliseconds(); }
  // Called just before the present, or after it for the whole frame.
  void Stop() { frames_.push_back(Milliseconds() - start_); }
  // "NAME: time per frame WHAT: median M ms, mean A ms, p90 P ms, max X ms (N frames)"
  void Print(const char* name, const char* what = "before present") const {
    std::vector<double> sorted = frames_;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double f : sorted) sum += f;
    const std::size_t n = sorted.size();
    if (n == 0) return;
    const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    std::printf("%s: time per frame %s: median %.4f ms, mean %.4f ms, p90 %.4f ms, max %.4f ms (%zu frames)\n",
                name, what, median, sum / n, sorted[n * 9 / 10], sorted.back(), n);
  }

 private:
  static double Milliseconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  }
  double start_ = 0;
  std::vector<double> frames_;
};

// "NAME: resident memory: N MB (peak P MB)", from /proc/self/status.
inline void PrintResidentMemory(const char* name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  long rss = 0, peak = 0;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) rss = std::atol(line.c_str() + 6);
    if (line.rfind("VmHWM:", 0) == 0) peak = std::atol(line.c_str() + 6);
  }
  std::printf("%s: resident memory: %.1f MB (peak %.1f MB)\n", name, rss / 1024.0, peak / 1024.0);
}

}  // namespace kc::bench
