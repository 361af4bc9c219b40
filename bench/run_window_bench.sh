#!/usr/bin/env bash
# Runs the floor (plain SDL2) and kidcards on the busy workload (bench/busy_workload.h)
# one after the other in a real 1080x1920 window with SDL's "opengl" renderer and
# no vsync, at 200, 2,000, 20,000 and 100,000 sprites, and prints for each count
# both programs' median wall-clock time per frame before present and their ratio,
# and the same for whole frames with the present (llvmpipe drawing what was
# queued: there the number of draw calls shows); at the largest count, both
# programs' resident memory and its ratio too. On a
# shared machine one pair is at the mercy of the others' load, so each pair is run
# ROUNDS times (default 3), alternating, and the ratio is the median of the rounds'
# ratios; the load average is printed beside each count. Pin it to quiet cores:
#
#   [ROUNDS=N] [COUNTS="200 2000"] taskset -c 12-14 bench/run_window_bench.sh [BUILD_DIR] [ASSETS_DIR]
#
# Without a display it starts a virtual one (Xvfb; Mesa's llvmpipe draws), which
# bench/setup.sh installs. The software-renderer figure follows as a secondary line.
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

rounds="${ROUNDS:-3}"
counts="${COUNTS:-200 2000 20000 100000}"
largest="$(tr ' ' '\n' <<<"$counts" | sort -n | tail -1)"
median() { sed -n "s/^$1: time per frame ${3:-before present}: median \([0-9.]*\) ms.*/\1/p" <<<"$2"; }
memory() { sed -n "s/^$1: resident memory: \([0-9.]*\) MB.*/\1/p" <<<"$2"; }
# The median of the rounds' ratios, from lines "FLOOR KIDCARDS"; $count is the count at hand.
ratio() { awk -v count="$count" -v what="$1" 'BEGIN { n = 0 }
   NF == 2 { f[n] = $1; k[n] = $2; r[n] = $2 / $1; n++ }
   function med(a, m,   i, j, t, b) { for (i = 0; i < m; i++) b[i] = a[i]
     for (i = 1; i < m; i++) for (j = i; j > 0 && b[j - 1] > b[j]; j--) { t = b[j]; b[j] = b[j - 1]; b[j - 1] = t }
     return m % 2 ? b[(m - 1) / 2] : (b[m / 2 - 1] + b[m / 2]) / 2 }
   END { if (n == 0) { print "run_window_bench: no figures read" > "/dev/stderr"; exit 1 }
     printf "%6d sprites, %s: ratio kidcards / plain SDL2 %.2f (median of %d rounds; medians %.4f ms against %.4f ms)",
            count, what, med(r, n), n, med(k, n), med(f, n) }'; }
summary=""
for count in $counts; do
  pairs="" whole=""
  for round in $(seq "$rounds"); do
    floor_out="$("$build/kidcards_floor_bench" "$assets" "$count")"
    kidcards_out="$("$build/kidcards_window_bench" "$assets" "$count")"
    echo "$count sprites, round $round of $rounds"
    echo "$floor_out"
    echo "$kidcards_out"
    pairs+="$(median "plain SDL2" "$floor_out") $(median kidcards "$kidcards_out")"$'\n'
    whole+="$(median "plain SDL2" "$floor_out" "with present") $(median kidcards "$kidcards_out" "with present")"$'\n'
  done
  line="$(ratio "before present" <<<"$pairs"); load average $(cut -d' ' -f1-3 /proc/loadavg)"
  line+=$'\n'"$(ratio "with present" <<<"$whole")"
  if [ "$count" = "$largest" ]; then
    fm="$(memory "plain SDL2" "$floor_out")" km="$(memory kidcards "$kidcards_out")"
    line+=$'\n'"$(awk -v f="$fm" -v k="$km" -v c="$count" 'BEGIN { printf "%6d sprites: resident memory kidcards %.1f MB against plain SDL2 %.1f MB, ratio %.2f", c, k, f, k / f }')"
  fi
  summary+="$line"$'\n'
done
echo
printf '%s' "$summary"

if [ -x "$build/kidcards_draw_bench" ]; then
  echo "secondary, SDL's software renderer offscreen: $("$build/kidcards_draw_bench" "$assets" | sed -n 's/^frame time: //p')"
fi
