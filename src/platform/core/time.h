#pragma once
// Frame clock. Game time follows the time scale; real time does not. Both are
// advanced once per frame by the engine (fixed step headless, measured with SDL).

namespace kc {

// Frame times are sums of float steps, so a moment due exactly at a frame can come
// out a hair short of it; every "is it due yet" comparison allows this much.
constexpr double kTimeSlack = 1e-6;

struct Time {
  double time = 0;               // game time since start, seconds
  float deltaTime = 0;           // game step of this frame (real step x time scale)
  double realtimeSinceStartup = 0;
  float unscaledDeltaTime = 0;   // real step of this frame
  float timeScale = 1;
  long frameCount = 0;           // number of the frame being run, from 1

  void Advance(float realStep) {
    ++frameCount;
    unscaledDeltaTime = realStep;
    deltaTime = realStep * timeScale;
    realtimeSinceStartup += realStep;
    time += deltaTime;
  }
};

}  // namespace kc
