#!/bin/sh
# Regenerates docs/screenshots/: every screen of the game at seven device sizes, and the
# grown-ups' gate and corner at three, taken headless from scripted runs
# (tools/screenshots/tour.txt, corner_tour.txt) on a fresh data folder, so no stored
# settings change what is shown. Builds the release tree first if the
# executable is missing.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
game="$root/build/release/kidcards"
script="$root/tools/screenshots/tour.txt"
out="$root/docs/screenshots"

if [ ! -x "$game" ]; then
  (cd "$root" && cmake --preset release && cmake --build --preset release)
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Each screen at a moment its animations have settled: the splash mid-way, the start
# screen once its button has grown in, the board once its buttons have dropped in,
# the first card once it and the page buttons have arrived, the same card just after
# the tap on it, and the settings overlay once it has dropped in.
shots="1.5:splash 5.9:start 10.9:category_board 17.3:game_card 18.1:card_tapped 26.0:settings"

# The gate mid-hold and asking, the corner's new-deck question, its deck list, the
# card editor with a picture, a name and a recording, the card list and the delete
# question (tools/screenshots/corner_tour.txt).
corner_shots="14.6:gate_hold 16.8:gate 19.0:corner_new_deck 21.6:corner_decks 26.6:card_editor 31.0:corner_cards 32.2:corner_delete"

# The gate's sum is drawn at random: a first run reads it from the trace
# (tools/screenshots/gate_choice.sh), and the second taps its answer and takes the
# shots. name, screen size, safe area
corner() {
  name=$1 size=$2 safe=$3
  tour="$scratch/corner_tour.txt"
  fill() {
    sed -e "s|CHOICE|$1|" -e "s|PICTURE1|$root/assets/cards/animals/cat.png|" \
      -e "s|PICTURE2|$root/assets/cards/animals/dog.png|" "$root/tools/screenshots/corner_tour.txt" >"$tour"
  }
  play() {
    rm -rf "$scratch/data"
    "$game" --headless --assets "$root/assets" --data-dir "$scratch/data" --screen "$size" --safe-area "$safe" \
      --microphone "$root/tests/fixtures/audio/tone_440hz_mono_22050.ogg" --script "$tour" "$@" >/dev/null
  }
  fill Choice0
  play --trace "$scratch/trace.jsonl"
  fill "$("$root/tools/screenshots/gate_choice.sh" "$scratch/trace.jsonl")"
  set --
  for shot in $corner_shots; do
    set -- "$@" --screenshot "${shot%%:*}:$out/$name/${shot#*:}.png"
  done
  play "$@"
  echo "$name corner: $(du -ch "$out/$name"/gate*.png "$out/$name"/corner*.png "$out/$name"/card_editor.png | tail -n 1 | cut -f 1)"
}

# name, screen size, safe area
take() {
  name=$1 size=$2 safe=$3
  mkdir -p "$out/$name"
  set --
  for shot in $shots; do
    set -- "$@" --screenshot "${shot%%:*}:$out/$name/${shot#*:}.png"
  done
  rm -rf "$scratch/data"
  "$game" --headless --assets "$root/assets" --data-dir "$scratch/data" \
    --screen "$size" --safe-area "$safe" --script "$script" "$@" >/dev/null
  echo "$name: $(du -ch "$out/$name"/*.png | tail -n 1 | cut -f 1)"
}

# The sets of an earlier device list go, so only the sizes below are shown; the
# web build's set (web/, made by tools/make_web_screenshots.mjs) stays.
find "$out" -mindepth 1 -maxdepth 1 -type d -name '*x*' -exec rm -rf {} +
take 320x480 320x480 0,0,320,480
take 1080x1920 1080x1920 0,0,1080,1920
take 1170x2532 1170x2532 0,0,1170,2412
take 1536x2048 1536x2048 0,0,1536,2048
take 2048x1536 2048x1536 0,0,2048,1536
take 1920x1080 1920x1080 0,0,1920,1080
take 2532x1170 2532x1170 132,0,2268,1170
corner 1080x1920 1080x1920 0,0,1080,1920
corner 1920x1080 1920x1080 0,0,1920,1080
corner 1536x2048 1536x2048 0,0,1536,2048
# The focus ring on every screen and the corner's access page (after the sets above are made anew).
"$root/tools/make_focus_screenshots.sh"
