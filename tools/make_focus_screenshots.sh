#!/bin/sh
# Makes docs/screenshots/<size>/focus_*.png and corner_access.png: the focus ring of
# keys, switches and gamepads on the start screen, the board, a card, the settings
# overlay, the gate (holding and asking) and the grown-ups' corner, and the corner's
# access page, at 1080x1920 and 1920x1080, from tools/screenshots/focus_tour.txt on a
# fresh data folder. Builds the release tree first if the executable is missing.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
game="$root/build/release/kidcards"
out="$root/docs/screenshots"
if [ ! -x "$game" ]; then
  (cd "$root" && cmake --preset release && cmake --build --preset release)
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

shots="5.9:focus_start 10.9:focus_board 17.5:focus_game 19.8:focus_settings 20.8:focus_gate_hold 25.3:focus_gate 27.0:focus_corner 29.3:corner_access"

take() {
  size=$1
  tour="$scratch/tour.txt"
  play() {
    rm -rf "$scratch/data"
    "$game" --headless --assets "$root/assets" --data-dir "$scratch/data" --screen "$size" --script "$tour" "$@" >/dev/null
  }
  # The gate's sum is drawn at random: a first run reads its answer from the trace.
  sed -e "s|CHOICE|Choice0|" "$root/tools/screenshots/focus_tour.txt" >"$tour"
  play --trace "$scratch/trace.jsonl"
  choice=$("$root/tools/screenshots/gate_choice.sh" "$scratch/trace.jsonl")
  sed -e "s|CHOICE|$choice|" "$root/tools/screenshots/focus_tour.txt" >"$tour"
  mkdir -p "$out/$size"
  set --
  for shot in $shots; do
    set -- "$@" --screenshot "${shot%%:*}:$out/$size/${shot#*:}.png"
  done
  play "$@"
  echo "$size focus: $(du -ch "$out/$size"/focus_*.png "$out/$size"/corner_access.png | tail -n 1 | cut -f 1)"
}

take 1080x1920
take 1920x1080
