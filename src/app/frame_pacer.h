#pragma once
// How long the windowed loop sleeps between frames. Where the present waits for
// the display (vsync), the loop waits for nothing more. Where it does not (no vsync
// to be had, or a present that comes back at once though vsync was granted: a
// virtual display, a driver that ignores the swap interval, told apart by frames
// following each other far faster than the display refreshes), the loop sleeps
// until a frame period after the last frame began, so an idle screen costs a
// frame's work per period and not a core spinning. The period is the display's
// refresh interval, or 1/--fps when that is given, and no shorter than the
// engine's target frame rate asks for.
#include <cstddef>

namespace kc::app {

class FramePacer {
 public:
  // `vsync`: the renderer says its present waits for the display. `period`: seconds
  // between frames, positive.
  FramePacer(bool vsync, double period) : vsync_(vsync), period_(period) {}

  // A frame began at `start` (seconds on the loop's clock).
  void FrameStarted(double start);
  // Seconds to sleep at `now`, after the frame's present, before the next frame;
  // `targetFrameRate` is the engine's (0 or less: none).
  double Wait(double now, int targetFrameRate) const;
  // The present is trusted to wait for the display.
  bool ReliesOnVsync() const { return vsync_; }

  // Frames in a row, each begun within half a period of the last, that show a
  // present which does not wait.
  static constexpr int kQuickFramesToDistrustVsync = 30;

 private:
  bool vsync_;
  double period_;
  double lastStart_ = 0;
  bool started_ = false;
  int quickFrames_ = 0;
};

}  // namespace kc::app
