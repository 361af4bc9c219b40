/*
 * Counts quick frames in a row to judge whether the present waits, and otherwise works out the
 * sleep from the last frame's start.
 */
#include "app/frame_pacer.h"

#include <algorithm>

namespace kc::app {

void FramePacer::FrameStarted(double start) {
  if (started_ && vsync_) {
    quickFrames_ = start - lastStart_ < period_ / 2 ? quickFrames_ + 1 : 0;
    // Nothing sets vsync_ back, so Wait paces the loop from here on.
    if (quickFrames_ >= kQuickFramesToDistrustVsync) vsync_ = false;
  }
  started_ = true;
  lastStart_ = start;
}

double FramePacer::Wait(double now, int targetFrameRate) const {
  if (vsync_ || !started_) return 0;
  // The longer period wins: 1/60 with a target of 30 gives 1/30.
  const double period = targetFrameRate > 0 ? std::max(period_, 1.0 / targetFrameRate) : period_;
  return std::max(0.0, lastStart_ + period - now);
}

}  // namespace kc::app
