#pragma once
// The benchmarks' busy workload, as numbers both its programs share: kidcards'
// scene (busy_scene.h) and the floor written on plain SDL2 (window/floor_bench.cpp).
// Every sprite stays in view whatever its scale and place; each has a tint of its
// own that changes every cycle, and an easeOutBack scale tween and an
// easeInOutSine position tween that start together and restart together when the
// move completes; the pointer goes round the screen and is tested against every
// box each frame. Nothing here depends on the engine.
#include <cmath>
#include <cstdint>

namespace kc::bench {

constexpr int kBusyObjects = 2000;
constexpr float kOrthographicSize = 6;  // half the view's height in world units (6.75 wide at 9:16)
// The picture (pictures/count_marker.png, 256 pixels) is drawn an eighth of a unit
// wide: 20 pixels at 1080x1920, so 100,000 of them still rasterise in reasonable time.
constexpr float kPixelsPerUnit = 2048;
constexpr float kHitBox = 0.125f;  // a box's side in world units, before its scale
constexpr float kSmallScale = 0.8f, kLargeScale = 1.3f;
// Sprites move up and down between these, and stand within kHalfWidth of the
// centre: at the largest scale they still lie wholly inside the view.
constexpr float kTop = 5.5f, kHalfWidth = 3.1f;

struct Placement {
  float x, y, z;
};

inline Placement StartOf(int i) {
  constexpr int kColumns = 32;
  const float column = static_cast<float>(i % kColumns) / (kColumns - 1);
  // Rows spread by the golden ratio, so any count fills the height evenly.
  const float row = std::fmod(static_cast<float>(i / kColumns) * 0.6180339f, 1.0f);
  return {(2 * column - 1) * kHalfWidth, (2 * row - 1) * kTop, static_cast<float>(i % 7)};
}

// Seconds a cycle of sprite `i` lasts: spread, so restarts fall in different frames.
inline float CycleTime(int i) { return 0.5f + 0.02f * static_cast<float>(i % 16); }

// Where a sprite at height `y` heads next.
inline float NextY(float y) { return y > 0 ? -kTop : kTop; }

// Sprite `i`'s tint in its `cycle`-th cycle, as bytes 0xAABBGGRR (opaque).
inline std::uint32_t TintOf(int i, int cycle) {
  const std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u + static_cast<std::uint32_t>(cycle) * 40503u;
  const std::uint32_t r = 96 + (h >> 8 & 0x9f), g = 96 + (h >> 16 & 0x9f), b = 96 + (h >> 24 & 0x9f);
  return r | g << 8 | b << 16 | 0xffu << 24;
}

// The pointer's place in pixels in frame `frame` of a `width` x `height` screen:
// a slow loop over most of it.
struct PointerPlace {
  float x, y;
};
inline PointerPlace PointerAt(int frame, int width, int height) {
  const float t = static_cast<float>(frame) / 60;
  return {width * (0.5f + 0.4f * std::cos(1.3f * t)), height * (0.5f + 0.4f * std::sin(0.9f * t))};
}

}  // namespace kc::bench
