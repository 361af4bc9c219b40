// The benchmarks' busy workload for the PixiJS page: the numbers of
// bench/busy_workload.h, line for line, and the two easing formulas the engine's
// tweens use (easeOutBack and easeInOutSine, as bench/window/floor_bench.cpp
// writes them), so both pages move, tint and hit the same sprites.
export const kOrthographicSize = 6;
export const kPixelsPerUnit = 2048;
export const kHitBox = 0.125;
export const kSmallScale = 0.8, kLargeScale = 1.3;
export const kTop = 5.5, kHalfWidth = 3.1;
export const kFrameStep = 1 / 60;
// Both pages draw on a 1080x1920 canvas, as the windowed benchmarks do.
export const kWidth = 1080, kHeight = 1920;
// The engine camera's own background (render/camera.h), which its page clears to.
export const kBackground = 0x8cccf2;

export function startOf(i) {
  const kColumns = 32;
  const column = (i % kColumns) / (kColumns - 1);
  const row = (Math.floor(i / kColumns) * 0.6180339) % 1;
  return { x: (2 * column - 1) * kHalfWidth, y: (2 * row - 1) * kTop, z: i % 7 };
}

export const cycleTime = (i) => 0.5 + 0.02 * (i % 16);
export const nextY = (y) => (y > 0 ? -kTop : kTop);

// Sprite `i`'s tint in its `cycle`-th cycle, as 0xRRGGBB.
export function tintOf(i, cycle) {
  const h = (Math.imul(i, 2654435761) + Math.imul(cycle, 40503)) >>> 0;
  const r = 96 + ((h >>> 8) & 0x9f), g = 96 + ((h >>> 16) & 0x9f), b = 96 + ((h >>> 24) & 0x9f);
  return (r << 16) | (g << 8) | b;
}

// The pointer in pixels, counted from the lower left, in frame `frame`.
export function pointerAt(frame, width, height) {
  const t = frame / 60;
  return { x: width * (0.5 + 0.4 * Math.cos(1.3 * t)), y: height * (0.5 + 0.4 * Math.sin(0.9 * t)) };
}

export function outBack(t) {
  const s = 1.70158;
  t -= 1;
  return t * t * ((s + 1) * t + s) + 1;
}

export const inOutSine = (t) => -0.5 * (Math.cos(Math.PI * t) - 1);
