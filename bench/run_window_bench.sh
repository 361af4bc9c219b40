#!/usr/bin/env bash
# Runs the floor (plain SDL2) and kidcards on the busy workload one after the
# other in a real 1080x1920 window with SDL's "opengl" renderer and no vsync, and
# prints each one's median CPU time per frame before present (the drawing thread's
# own CPU clock) and their ratio.
# Without a display it starts a virtual one (Xvfb; Mesa's llvmpipe draws), which
# bench/setup.sh installs. The software-renderer figure follows as a secondary line.
#
#   bench/run_window_bench.sh [BUILD_DIR] [ASSETS_DIR]   (default: build/release assets)
set -euo pipefail

build="${1:-build/release}"
assets="${2:-assets}"
for program in kidcards_floor_bench kidcards_window_bench; do
  [ -x "$build/$program" ] || { echo "run_window_bench: $build/$program is missing; build the release preset" >&2; exit 2; }
done

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || { echo "run_window_bench: no display and no Xvfb; run bench/setup.sh" >&2; exit 2; }
  display=":$((90 + RANDOM % 100))"
  Xvfb "$display" -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$display"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
# Mesa's software rasteriser, without waiting for a vertical blank.
export LIBGL_ALWAYS_SOFTWARE=1 vblank_mode=0 SDL_RENDER_VSYNC=0

floor_out="$("$build/kidcards_floor_bench" "$assets")"
kidcards_out="$("$build/kidcards_window_bench" "$assets")"
echo "$floor_out"
echo "$kidcards_out"
median() { sed -n 's/.*before present: median \([0-9.]*\) ms.*/\1/p' <<<"$1"; }
floor_ms="$(median "$floor_out")"
kidcards_ms="$(median "$kidcards_out")"
awk -v f="$floor_ms" -v k="$kidcards_ms" \
  'BEGIN { printf "ratio kidcards / plain SDL2: %.2f (median %.4f ms against %.4f ms)\n", k / f, k, f }'

if [ -x "$build/kidcards_draw_bench" ]; then
  echo "secondary, SDL's software renderer offscreen: $("$build/kidcards_draw_bench" "$assets" | sed -n 's/^frame time: //p')"
fi
